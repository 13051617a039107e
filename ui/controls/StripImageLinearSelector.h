/*
 * Joins a slider, a parameter attachment and a look-and-feel in one control: the attachment keeps
 * slider and parameter in step, and the look-and-feel paints the strip in place of the usual track
 * and thumb.
 */
#pragma once

#include "engine/AppState.h"
#include "ui/StyledComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A vertical selector with one film-strip frame per choice; a click jumps to the choice under it.
class StripImageLinearSelector : public StyledComponent, public juce::Component
{
public:
    StripImageLinearSelector(AppState& appState, const StylesStore& styles, const juce::String& parameterID,
                             juce::Image strip, int frameCount, bool vertical, bool inverted);
    ~StripImageLinearSelector() override;

    void resized() override;

    class ImageLinearSelectorLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        void drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                              float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                              juce::Slider& slider) override;

        StripImageLinearSelector* owner = nullptr;
    };

private:
    // Held by reference: it must outlive this control, whose attachment is tied to one of its
    // parameters.
    AppState& appState;
    juce::String parameterID;
    juce::Image strip;
    int frameCount;
    bool vertical;
    bool inverted;
    // Members die in reverse order, so the attachment goes while its slider still exists. The
    // look-and-feel goes before both, which is why the destructor detaches it first.
    std::unique_ptr<juce::Slider> slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    std::unique_ptr<ImageLinearSelectorLookAndFeel> lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StripImageLinearSelector)
};
