/*
 * Binds a toggle button to a parameter and paints it from a strip of two frames. A press toggles
 * the button, the attachment passes the new state to the parameter, and drawToggleButton shows the
 * frame for that state. Changes of the parameter come back through the same attachment and repaint
 * the button.
 */
#include "ui/controls/StripImageSwitch.h"

#include "ui/controls/StripFrame.h"

StripImageSwitch::StripImageSwitch(AppState& state, const StylesStore& stylesStore, const juce::String& id,
                                   juce::Image image, bool stacked, bool invert)
    : StyledComponent(stylesStore), appState(state), parameterID(id), strip(std::move(image)),
      vertical(stacked), inverted(invert)
{
    lookAndFeel = std::make_unique<CustomLookAndFeel>();
    lookAndFeel->owner = this;

    button = std::make_unique<juce::ToggleButton>();
    button->setButtonText({});
    button->setClickingTogglesState(true);
    // The switch flips as the button goes down, as a hardware switch does.
    button->setTriggeredOnMouseDown(true);
    button->setAlwaysOnTop(true);
    // Lets the parent paint behind the button, so transparent parts of the strip show the
    // background.
    button->setOpaque(false);
    button->setLookAndFeel(lookAndFeel.get());
    addAndMakeVisible(*button);

    attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(appState.parameters,
                                                                                        parameterID, *button);
}

StripImageSwitch::~StripImageSwitch()
{
    if (button != nullptr)
        button->setLookAndFeel(nullptr);
}

void StripImageSwitch::resized()
{
    button->setBounds(getLocalBounds());
}

void StripImageSwitch::CustomLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button,
                                                           bool, bool)
{
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    if (owner == nullptr)
        return;
    const int state = button.getToggleState() ? 1 : 0;
    // Off shows frame 0 and on frame 1; inverted, on shows 1 - 1 = 0 and off shows 1.
    const int frame = owner->inverted ? 1 - state : state;
    StripFrame(owner->strip, 2, owner->vertical).drawFrame(g, frame, button.getLocalBounds());
}
