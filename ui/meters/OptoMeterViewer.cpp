/*
 * Sets up a horizontal, inverted bar: a level proportion of 0.75 leaves the mask a quarter of the
 * width.
 */
#include "ui/meters/OptoMeterViewer.h"

OptoMeterViewer::OptoMeterViewer(const StylesStore& stylesStore, ValueARMonitor<float>& valueMonitor)
    : GradientMeterViewer(stylesStore, valueMonitor)
{
    isVertical = false;
    isInverted = true;
    maskColour = juce::Colour(0xffe0931f);
    gradient.addColour(0.0, juce::Colour(0xff000000));
    gradient.addColour(1.0, juce::Colour(0xff000000));
    minDecibels = -20.0f;
    maxDecibels = 0.0f;
}
