#pragma once

#include "support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// What a component drew, over transparency, painted with the given resampling quality.
inline juce::Image
paintedBy(juce::Component& component,
          juce::Graphics::ResamplingQuality quality = juce::Graphics::mediumResamplingQuality)
{
    juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g(image);
    g.setImageResamplingQuality(quality);
    component.paintEntireComponent(g, true);
    return image;
}

// The reference: a part of a strip drawn straight into a fresh image of the given size.
inline juce::Image
drawnDirectly(const juce::Image& strip, juce::Rectangle<int> source, juce::Rectangle<int> size,
              juce::Graphics::ResamplingQuality quality = juce::Graphics::mediumResamplingQuality)
{
    juce::Image image(juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
    juce::Graphics g(image);
    g.setImageResamplingQuality(quality);
    g.drawImage(strip, 0, 0, size.getWidth(), size.getHeight(), source.getX(), source.getY(),
                source.getWidth(), source.getHeight());
    return image;
}

inline bool samePixels(const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    const juce::Image::BitmapData pa(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pb(b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (pa.getPixelColour(x, y) != pb.getPixelColour(x, y))
                return false;
    return true;
}

inline bool isBlank(const juce::Image& image)
{
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (pixels.getPixelColour(x, y).getAlpha() != 0)
                return false;
    return true;
}

// A strip whose every pixel tells its frame and its place in the frame: red is 40 x (frame + 1),
// green the column and blue the row within the frame. Pixels past the last whole frame are white.
inline juce::Image numberedStrip(int width, int height, int frameCount, bool vertical = false)
{
    juce::Image strip(juce::Image::ARGB, width, height, true);
    const int frameWidth = vertical ? width : width / frameCount;
    const int frameHeight = vertical ? height / frameCount : height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const int frame = vertical ? y / frameHeight : x / frameWidth;
            const auto colour =
                frame < frameCount ? juce::Colour(static_cast<juce::uint8>(40 * (frame + 1)),
                                                  static_cast<juce::uint8>(x % frameWidth),
                                                  static_cast<juce::uint8>(y % frameHeight), juce::uint8{255})
                                   : juce::Colours::white;
            strip.setPixelAt(x, y, colour);
        }
    return strip;
}

// Which frame of the strip a picture of the given size shows: the one frame whose direct drawing it
// equals; -1 when none does, -2 when several do (then the strip cannot tell them apart at this size).
inline int frameShown(const juce::Image& picture, const juce::Image& strip, int frameCount,
                      bool vertical = false,
                      juce::Graphics::ResamplingQuality quality = juce::Graphics::mediumResamplingQuality)
{
    const int frameWidth = vertical ? strip.getWidth() : strip.getWidth() / frameCount;
    const int frameHeight = vertical ? strip.getHeight() / frameCount : strip.getHeight();
    std::vector<int> matches;
    for (int k = 0; k < frameCount; ++k)
    {
        const juce::Rectangle<int> source =
            vertical ? juce::Rectangle<int>(0, k * frameHeight, frameWidth, frameHeight)
                     : juce::Rectangle<int>(k * frameWidth, 0, frameWidth, frameHeight);
        if (samePixels(picture, drawnDirectly(strip, source, picture.getBounds(), quality)))
            matches.push_back(k);
    }
    if (matches.empty())
        return -1;
    return matches.size() == 1 ? matches.front() : -2;
}

// True once the component draws the expected picture; the message loop runs meanwhile (up to a
// second), so that an attachment can bring in what another thread set.
inline bool comesToShow(juce::Component& component, const juce::Image& expected)
{
    for (int waited = 0; waited < 1000 && !samePixels(paintedBy(component), expected); waited += 10)
        runMessageLoopFor(10);
    return samePixels(paintedBy(component), expected);
}
