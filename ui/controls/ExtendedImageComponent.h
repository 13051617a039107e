#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// An image that can carry a web link: with one it shows the pointing hand, shrinks a little while
// pressed, eases back on release and opens the link when the release lands on it.
class ExtendedImageComponent : public juce::ImageComponent, private juce::Timer
{
public:
    ExtendedImageComponent();
    ~ExtendedImageComponent() override;

    void setResamplingQuality(juce::Graphics::ResamplingQuality quality);
    void setLink(const juce::URL& url);

    void paint(juce::Graphics& g) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    float getCurrentScale() const { return currentScale; }
    bool isAnimating() const { return isTimerRunning(); }

    // The millisecond clock and the link opener; tests replace them so that no browser starts.
    std::function<juce::uint32()> clock = [] { return juce::Time::getMillisecondCounter(); };
    std::function<void(const juce::URL&)> openLink = [](const juce::URL& url)
    { url.launchInDefaultBrowser(); };

    // One animation tick, as the timer runs it.
    void timerCallback() override;

private:
    void startAnimation();
    // The image at rest as ImageComponent draws it on a device of the given pixel density, in device
    // pixels, rescaled once.
    juce::Image restingPicture(float pixelScale);

    juce::Graphics::ResamplingQuality resamplingQuality = juce::Graphics::mediumResamplingQuality;
    juce::URL link;
    float hoverScale = 1.0f;
    float pressedScale = 0.95f;
    int animationDurationMs = 150;
    float currentScale = 1.0f;
    float targetScale = 1.0f;
    juce::uint32 animationStartMs = 0; // a clock reading: compare by unsigned difference, it wraps

    // The background is redrawn behind the spectra every frame: it is rescaled once, not each time.
    juce::Image restingImage, restingImageSource;
    float restingImageScale = 0.0f;
    juce::Point<int> restingImageSize;
    juce::Graphics::ResamplingQuality restingImageQuality = juce::Graphics::mediumResamplingQuality;
    juce::RectanglePlacement restingImagePlacement;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ExtendedImageComponent)
};
