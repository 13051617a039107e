#pragma once

#include "ui/meters/GradientMeterViewer.h"

// The vertical level bar, lit from the bottom: near-white up to -6 dB, red from -5 dB.
class LevelMeterViewer : public GradientMeterViewer
{
public:
    LevelMeterViewer(const StylesStore& styles, ValueARMonitor<float>& monitor);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LevelMeterViewer)
};
