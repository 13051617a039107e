/*
 * Binds a vertical slider to a parameter and replaces its drawing with a window onto a film strip.
 * The attachment carries values between parameter and slider, and each repaint of the slider
 * reaches drawLinearSlider, which turns the value into a pixel offset along the strip. The
 * look-and-feel gets at the strip through its owner pointer, set before the slider uses it.
 */
#include "ui/controls/StripImageLinearSelector.h"

#include "ui/controls/StripFrame.h"

StripImageLinearSelector::StripImageLinearSelector(AppState& state, const StylesStore& stylesStore,
                                                   const juce::String& id, juce::Image image, int frames,
                                                   bool stacked, bool invert)
    : StyledComponent(stylesStore), appState(state), parameterID(id), strip(std::move(image)),
      frameCount(frames), vertical(stacked), inverted(invert)
{
    lookAndFeel = std::make_unique<ImageLinearSelectorLookAndFeel>();
    lookAndFeel->owner = this;

    slider = std::make_unique<juce::Slider>(juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    // A click jumps straight to the choice under the pointer.
    slider->setSliderSnapsToMousePosition(true);
    slider->setLookAndFeel(lookAndFeel.get());
    addAndMakeVisible(*slider);

    // Made last: it needs the finished slider, to which it gives the parameter's range and current
    // value.
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(appState.parameters,
                                                                                        parameterID, *slider);
}

StripImageLinearSelector::~StripImageLinearSelector()
{
    // The look-and-feel goes before the slider that draws with it.
    slider->setLookAndFeel(nullptr);
}

void StripImageLinearSelector::resized()
{
    slider->setBounds(getLocalBounds());
}

void StripImageLinearSelector::ImageLinearSelectorLookAndFeel::drawLinearSlider(juce::Graphics& g, int, int,
                                                                                int, int, float, float, float,
                                                                                juce::Slider::SliderStyle,
                                                                                juce::Slider& slider)
{
    if (owner == nullptr || owner->frameCount < 1)
        return;
    const double value = slider.getValue();
    // The value serves directly as a zero-based frame number, so it has to stay within 0 ..
    // frameCount - 1. With 4 frames, value 1 picks frame 1, or 4 - 1 - 1 = 2 when inverted; at 50
    // pixels a frame that is offset 50 or 100. A fractional value shows parts of two neighbouring
    // frames.
    const double choice = owner->inverted ? owner->frameCount - 1 - value : value;
    // Cheap to build for each paint, since copying a juce::Image shares its pixels.
    const StripFrame frames(owner->strip, owner->frameCount, owner->vertical);
    const auto frameSize = frames.getFrameBounds();
    const double frameLength = owner->vertical ? frameSize.getHeight() : frameSize.getWidth();
    // The slider passes its area less the thumb's indent; the strip fills the whole control instead.
    frames.draw(g, frames.getSourceAt(frameLength * choice), owner->getLocalBounds());
}
