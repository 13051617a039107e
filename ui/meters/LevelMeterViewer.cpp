/*
 * Sets the direction, mask and colour stops that the gradient base paints with.
 */
#include "ui/meters/LevelMeterViewer.h"

LevelMeterViewer::LevelMeterViewer(const StylesStore& stylesStore, ValueARMonitor<float>& valueMonitor)
    : GradientMeterViewer(stylesStore, valueMonitor)
{
    isVertical = true;
    isInverted = false;
    maskColour = styles.colour(StyleColour::meterMask);
    minDecibels = -60.0f;
    maxDecibels = 0.0f;

    // Reads the range set above, so that must come first: -6 dB lies at 54 / 60 = 0.9 and -5 dB at
    // about 0.917.
    const auto at = [this](float decibels) { return (decibels - minDecibels) / (maxDecibels - minDecibels); };
    const juce::Colour white(0xfff1f1f1);
    const juce::Colour red(0xffe10000);
    gradient.addColour(at(minDecibels), white);
    gradient.addColour(at(-6.0f), white);
    gradient.addColour(at(-5.0f), red);
    gradient.addColour(at(maxDecibels), red);
}
