#pragma once

#include "ArtworkFonts.h"

// Draws one frame of a rotary knob: a recessed travel ring with a lit value arc around a machined cap
// with a pointer.
class KnobPainter
{
public:
    struct Look
    {
        juce::Colour accent;
        bool fromCentre = false; // bipolar controls light the arc from the top
        bool ticks = false;
    };

    static constexpr float startAngle = -0.75f * juce::MathConstants<float>::pi;
    static constexpr float endAngle = 0.75f * juce::MathConstants<float>::pi;

    static void paint(juce::Graphics& g, juce::Rectangle<float> area, float proportion, const Look& look);

    // A three-way knob whose cap shows the chosen value.
    static void paintStepped(juce::Graphics& g, juce::Rectangle<float> area, int step, int stepCount,
                             const juce::String& caption, const ArtworkFonts& fonts, juce::Colour accent);

private:
    static void paintCap(juce::Graphics& g, juce::Point<float> centre, float radius);
    static juce::Point<float> onCircle(juce::Point<float> centre, float radius, float angle);
};
