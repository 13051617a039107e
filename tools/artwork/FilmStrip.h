#pragma once

#include <functional>
#include <juce_graphics/juce_graphics.h>

// Frames of equal size side by side, frame 0 at the left, written as 8-bit RGBA PNG.
class FilmStrip
{
public:
    using FramePainter = std::function<void(juce::Graphics&, juce::Rectangle<float>, int frame)>;

    static juce::Image render(int frameCount, int frameWidth, int frameHeight,
                              const FramePainter& paintFrame);
    static juce::Image blank(int width, int height);
    static bool writePng(const juce::Image& image, const juce::File& file);
};
