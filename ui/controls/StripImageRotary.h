/*
 * Wraps a rotary slider whose look is supplied by a nested look-and-feel. The slider holds the
 * position, the attachment ties it to the parameter, and the look-and-feel reads strip and layout
 * through its owner pointer.
 */
#pragma once

#include "engine/AppState.h"
#include "ui/StyledComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A knob drawn from a film strip: frame k shows the knob at k / (frameCount - 1) of its travel.
class StripImageRotary : public StyledComponent, public juce::Component
{
public:
    StripImageRotary(AppState& appState, const StylesStore& styles, const juce::String& parameterID,
                     juce::Image strip, int frameCount, bool vertical);
    ~StripImageRotary() override;

    void resized() override;

    class StripImageLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height,
                              float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                              juce::Slider& slider) override;

        // Not owned; while it is null nothing is drawn.
        StripImageRotary* owner = nullptr;
    };

private:
    AppState& appState;
    juce::String parameterID;
    juce::Image strip;
    int frameCount;
    bool vertical;
    // Declared before the attachment so that it outlives it. The look-and-feel is destroyed before
    // both and therefore has to be detached in the destructor.
    std::unique_ptr<juce::Slider> slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    std::unique_ptr<StripImageLookAndFeel> lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StripImageRotary)
};
