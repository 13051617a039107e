#pragma once

#include <juce_graphics/juce_graphics.h>

// The maker's mark: a pointed-top hexagon holding a voice waveform.
class LogoPainter
{
public:
    static void paint(juce::Graphics& g, juce::Rectangle<float> area);

private:
    static juce::Path hexagon(juce::Rectangle<float> area);
};
