#pragma once

#include "ui/StyledComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The small image button in the panel's corner; a click calls the function it was given.
class InfoButton : public StyledComponent, public juce::Component
{
public:
    InfoButton(const StylesStore& styles, std::function<void()> onClick);
    ~InfoButton() override;

    void resized() override;

    const juce::Image& getNormalImage() const { return normalImage; }
    float getScale() const { return scale; }

private:
    juce::Image normalImage;
    juce::Image overImage;
    juce::ImageButton button;
    float scale;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(InfoButton)
};
