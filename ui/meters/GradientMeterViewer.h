#pragma once

#include "ui/StyledComponent.h"
#include "ui/meters/ValueMonitorViewer.h"

// A bar meter: a colour gradient over the whole area, with the unlit part covered by the mask colour.
// The subclasses choose the direction, colours and level range in their constructors.
class GradientMeterViewer : public ValueMonitorViewer, public StyledComponent
{
public:
    GradientMeterViewer(const StylesStore& styles, ValueARMonitor<float>& monitor);
    ~GradientMeterViewer() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // The rectangle the mask covers for the current value and size. It reaches one pixel beyond
    // every edge so that no lit seam shows at the border.
    juce::Rectangle<int> getMaskArea() const;
    juce::Rectangle<int> getMaskArea(float forValue) const;

protected:
    bool isVertical = false;
    bool isInverted = false;
    juce::Colour maskColour{0x00000000};
    juce::ColourGradient gradient;
    float minDecibels = -60.0f;
    float maxDecibels = 0.0f;

private:
    // Only the rows or columns between the two masks' edges change.
    juce::Rectangle<int> changedArea(float oldValue, float newValue) const override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GradientMeterViewer)
};
