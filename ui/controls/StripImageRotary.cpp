/*
 * Binds a rotary slider to a parameter and paints it as one frame of a film strip. The attachment
 * moves the slider with the parameter and back, and drawRotarySlider picks the frame nearest to
 * the slider's position. Unlike an offset along the strip, this always selects a whole frame.
 */
#include "ui/controls/StripImageRotary.h"

#include "ui/controls/StripFrame.h"

#include <cmath>

StripImageRotary::StripImageRotary(AppState& state, const StylesStore& stylesStore, const juce::String& id,
                                   juce::Image image, int frames, bool stacked)
    : StyledComponent(stylesStore), appState(state), parameterID(id), strip(std::move(image)),
      frameCount(frames), vertical(stacked)
{
    lookAndFeel = std::make_unique<StripImageLookAndFeel>();
    lookAndFeel->owner = this;

    // The knob turns by the distance dragged, horizontally or vertically, instead of jumping to
    // the pointer.
    slider =
        std::make_unique<juce::Slider>(juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    slider->setSliderSnapsToMousePosition(false);
    slider->setLookAndFeel(lookAndFeel.get());
    addAndMakeVisible(*slider);

    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(appState.parameters,
                                                                                        parameterID, *slider);
}

StripImageRotary::~StripImageRotary()
{
    // The look-and-feel goes before the slider that draws with it.
    slider->setLookAndFeel(nullptr);
}

void StripImageRotary::resized()
{
    slider->setBounds(getLocalBounds());
}

void StripImageRotary::StripImageLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width,
                                                               int height, float sliderPosProportional, float,
                                                               float, juce::Slider&)
{
    if (owner == nullptr || owner->frameCount < 1)
        return;
    const StripFrame frames(owner->strip, owner->frameCount, owner->vertical);
    // Rounded to the nearest frame, halves upward: with 64 frames, position 0.5 gives 31.5 and so
    // frame 32, while 0 and 1 give the end frames 0 and 63. A single frame is used for every
    // position.
    const auto frame = std::lroundf(static_cast<float>(owner->frameCount - 1) * sliderPosProportional);
    frames.drawFrame(g, static_cast<int>(frame), {x, y, width, height});
}
