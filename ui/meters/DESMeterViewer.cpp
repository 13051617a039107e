/*
 * Gives the LED base its strip layout, then narrows the base's default range of -60 .. 0 dB.
 */
#include "ui/meters/DESMeterViewer.h"

DESMeterViewer::DESMeterViewer(const StylesStore& stylesStore, ValueARMonitor<float>& valueMonitor,
                               juce::Image strip)
    : LedMeterViewer(stylesStore, valueMonitor, std::move(strip), 9, 4, LedOrientation::leftToRight, false,
                     false)
{
    minDecibels = -24.0f;
    maxDecibels = 0.0f;
}
