#pragma once

#include "ui/meters/GradientMeterViewer.h"

// The compressor's gain reduction: an orange bar growing from the left, full at 20 dB of reduction.
// The gradient is black throughout; the orange is the mask over the part the gain leaves unlit.
class OptoMeterViewer : public GradientMeterViewer
{
public:
    OptoMeterViewer(const StylesStore& styles, ValueARMonitor<float>& monitor);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OptoMeterViewer)
};
