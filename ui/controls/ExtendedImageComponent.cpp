#include "ui/controls/ExtendedImageComponent.h"

#include <algorithm>

ExtendedImageComponent::ExtendedImageComponent()
{
    setInterceptsMouseClicks(true, false);
}

ExtendedImageComponent::~ExtendedImageComponent()
{
    stopTimer();
}

void ExtendedImageComponent::setResamplingQuality(juce::Graphics::ResamplingQuality quality)
{
    if (quality == resamplingQuality)
        return;
    resamplingQuality = quality;
    repaint();
}

void ExtendedImageComponent::setLink(const juce::URL& url)
{
    // Copied, then moved in: JUCE's copy assignment hands memcpy a null pointer for the empty post
    // data, which is undefined behaviour.
    link = juce::URL(url);
    setMouseCursor(link.isEmpty() ? juce::MouseCursor::NormalCursor : juce::MouseCursor::PointingHandCursor);
}

void ExtendedImageComponent::paint(juce::Graphics& g)
{
    g.setImageResamplingQuality(resamplingQuality);
    if (!getImage().isValid())
        return;
    if (currentScale == 1.0f)
    {
        // Drawn pixel for pixel onto the device: the kept picture is already what ImageComponent
        // would draw there, so nothing is resampled again.
        const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
        const juce::Graphics::ScopedSaveState saved(g);
        g.addTransform(juce::AffineTransform::scale(1.0f / pixelScale));
        g.drawImageAt(restingPicture(pixelScale), 0, 0);
        return;
    }

    const juce::Graphics::ScopedSaveState saved(g);
    g.addTransform(juce::AffineTransform::scale(currentScale, currentScale,
                                                static_cast<float>(getWidth()) * 0.5f,
                                                static_cast<float>(getHeight()) * 0.5f));
    juce::ImageComponent::paint(g);
}

juce::Image ExtendedImageComponent::restingPicture(float pixelScale)
{
    const auto size =
        (getLocalBounds().toFloat() * pixelScale).getSmallestIntegerContainer().getBottomRight();
    const auto& image = getImage();
    if (restingImageSource != image || restingImageScale != pixelScale || restingImageSize != size ||
        restingImageQuality != resamplingQuality || !(restingImagePlacement == getImagePlacement()))
    {
        restingImageSource = image;
        restingImageScale = pixelScale;
        restingImageSize = size;
        restingImageQuality = resamplingQuality;
        restingImagePlacement = getImagePlacement();
        restingImage = juce::Image(juce::Image::ARGB, juce::jmax(1, size.x), juce::jmax(1, size.y), true);
        // Drawn as ImageComponent draws it on a device of this density: the same transform from the
        // image to the device pixels, so the same resampling, also where the size in device pixels
        // is not whole.
        juce::Graphics picture(restingImage);
        picture.addTransform(juce::AffineTransform::scale(pixelScale));
        picture.setImageResamplingQuality(resamplingQuality);
        juce::ImageComponent::paint(picture);
    }
    return restingImage;
}

void ExtendedImageComponent::mouseEnter(const juce::MouseEvent&)
{
    if (link.isEmpty())
        return;
    targetScale = hoverScale;
    startAnimation();
}

void ExtendedImageComponent::mouseExit(const juce::MouseEvent&)
{
    if (link.isEmpty())
        return;
    targetScale = 1.0f;
    startAnimation();
}

void ExtendedImageComponent::mouseDown(const juce::MouseEvent&)
{
    if (link.isEmpty())
        return;
    targetScale = pressedScale;
    startAnimation();
}

void ExtendedImageComponent::mouseUp(const juce::MouseEvent& event)
{
    if (link.isEmpty())
        return;
    // The component's own area: Component::contains also asks the window, which reports every
    // point outside when there is none.
    if (getLocalBounds().contains(event.getPosition()) && openLink)
        openLink(link);
    // Reached also when the release lands outside, so a cancelled press does not stay shrunk.
    targetScale = hoverScale;
    startAnimation();
}

// Restarts the time but not the scale, so an interrupted animation carries on from the size it has
// reached.
void ExtendedImageComponent::startAnimation()
{
    animationStartMs = clock ? clock() : juce::Time::getMillisecondCounter();
    startTimer(33);
}

void ExtendedImageComponent::timerCallback()
{
    if (currentScale != targetScale)
    {
        const juce::uint32 now = clock ? clock() : juce::Time::getMillisecondCounter();
        // Unsigned difference: right across the counter's wrap after about 49.7 days.
        const juce::uint32 elapsed = now - animationStartMs;
        // The share applies to what is left of the distance, not to the whole: from 1.0 to 0.95,
        // ticks at 33, 66 and 99 ms take 0.22, 0.44 and 0.66 of the rest and reach about 0.989,
        // 0.972 and 0.957.
        const float step =
            animationDurationMs > 0
                ? std::clamp(static_cast<float>(elapsed) / static_cast<float>(animationDurationMs), 0.0f,
                             1.0f)
                : 1.0f;
        // A whole step lands exactly on the target (the difference of two nearby floats is exact),
        // so the timer stops.
        currentScale = step * (targetScale - currentScale) + currentScale;
    }
    if (currentScale == targetScale)
        stopTimer();
    repaint();
}
