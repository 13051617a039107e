#pragma once

#include "ui/StyledComponent.h"
#include "ui/controls/StripFrame.h"
#include "ui/meters/ValueMonitorViewer.h"

// The direction in which the LED index grows.
enum class LedOrientation : int
{
    leftToRight = 0,
    rightToLeft = 1,
    topToBottom = 2,
    bottomToTop = 3
};

// A row or column of LEDs drawn from a film strip. Each LED picks its frames by the level and
// cross-fades two neighbouring frames, so the row lights up smoothly rather than in steps. Frame 0 is
// the unlit LED, the last frame the fully lit one.
class LedMeterViewer : public ValueMonitorViewer, public StyledComponent
{
public:
    LedMeterViewer(const StylesStore& styles, ValueARMonitor<float>& monitor, juce::Image strip, int ledCount,
                   int framesPerLed, LedOrientation orientation, bool framesStackedVertically,
                   bool reverseFrames);
    ~LedMeterViewer() override;

    void paint(juce::Graphics& g) override;

    // An LED centred in its cell, at the strip's frame size times the theme's scale; it may be wider
    // than its cell and overlap its neighbours.
    juce::Rectangle<float> getLedBounds(int index) const;
    void drawLed(juce::Graphics& g, int index, juce::Rectangle<float> bounds) const;

protected:
    StripFrame ledStrip; // knows whether the frames lie side by side or stacked, and their size
    int ledCount;
    int framesPerLed;
    LedOrientation orientation;
    bool reverseFrames;
    float minDecibels = -60.0f;
    float maxDecibels = 0.0f;
    float ledScale;

private:
    // How far an LED is lit at a value, 0 to 1: all that its picture depends on.
    float fillOf(int index, float forValue) const;
    juce::Rectangle<int> changedArea(float oldValue, float newValue) const override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LedMeterViewer)
};
