/*
 * Keeps a toggle button, its look-and-feel and its parameter attachment together. The button holds
 * the on or off state, and the look-and-feel only turns that state into a frame.
 */
#pragma once

#include "engine/AppState.h"
#include "ui/StyledComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A two-state switch drawn from a two-frame film strip; it flips when the mouse button goes down.
class StripImageSwitch : public juce::Component, public StyledComponent
{
public:
    StripImageSwitch(AppState& appState, const StylesStore& styles, const juce::String& parameterID,
                     juce::Image strip, bool vertical, bool inverted);
    ~StripImageSwitch() override;

    void resized() override;

    class CustomLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button,
                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

        StripImageSwitch* owner = nullptr;
    };

private:
    AppState& appState;
    juce::String parameterID;
    juce::Image strip;
    bool vertical;
    bool inverted;
    // Declared first and so destroyed last: the attachment goes first, then the button, and the
    // look-and-feel outlives them both.
    std::unique_ptr<CustomLookAndFeel> lookAndFeel;
    std::unique_ptr<juce::ToggleButton> button;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StripImageSwitch)
};
