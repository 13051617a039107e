#include "ui/InfoButton.h"

#include "ui/EmbeddedImage.h"

InfoButton::InfoButton(const StylesStore& stylesStore, std::function<void()> onClick)
    : StyledComponent(stylesStore), scale(styles.dimension(StyleDimension::scale))
{
    normalImage = embeddedImage("infoButtonNormal");
    overImage = embeddedImage("infoButtonOver");

    // Shown under the pointer and while pressed; no tint; every point of the bounds is a hit.
    button.setImages(true, true, true, normalImage, 1.0f, juce::Colours::transparentBlack, overImage, 1.0f,
                     juce::Colours::transparentBlack, overImage, 1.0f, juce::Colours::transparentBlack, 0.0f);
    button.onClick = [click = std::move(onClick)]
    {
        if (click)
            click();
    };
    addAndMakeVisible(button);
}

InfoButton::~InfoButton() = default;

void InfoButton::resized()
{
    button.setBounds(getLocalBounds());
}
