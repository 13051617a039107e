#pragma once

#include <juce_graphics/juce_graphics.h>

// The frames of a film strip: frameCount frames of equal size side by side (frame 0 at the left) or
// stacked (frame 0 at the top). The frame size divides with truncation, so pixels left over at the
// far edge never show. A strip that is invalid, too small to hold its frames or given fewer than one
// frame has empty frames: it draws nothing and never divides by zero or reads outside the image.
class StripFrame
{
public:
    StripFrame(juce::Image strip, int frameCount, bool vertical);

    // One frame's size, at the origin; empty when the strip holds no whole frame.
    juce::Rectangle<int> getFrameBounds() const { return {frameWidth, frameHeight}; }

    // Where frame `index` lies in the strip; empty for an index outside 0 .. frameCount - 1.
    juce::Rectangle<int> getSource(int index) const;

    // The frame-sized rectangle `offset` pixels along the strip, truncated toward zero; it may lie
    // partly outside the strip, and is empty when it lies wholly outside (or the offset is not finite).
    juce::Rectangle<int> getSourceAt(double offset) const;

    // Draws the part of `source` that lies inside the strip, in the image's own colours (not as a
    // mask for the brush), scaled into the matching part of `destination`.
    void draw(juce::Graphics& g, juce::Rectangle<int> source, juce::Rectangle<int> destination) const;

    void drawFrame(juce::Graphics& g, int index, juce::Rectangle<int> destination) const
    {
        draw(g, getSource(index), destination);
    }

private:
    juce::Image strip;
    int frameCount;
    bool vertical;
    int frameWidth = 0;
    int frameHeight = 0;
};
