#pragma once

#include "ui/meters/LedMeterViewer.h"

// The de-esser's activity: nine LEDs of four frames each, left to right, over -24 .. 0 dB.
class DESMeterViewer : public LedMeterViewer
{
public:
    DESMeterViewer(const StylesStore& styles, ValueARMonitor<float>& monitor, juce::Image strip);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DESMeterViewer)
};
