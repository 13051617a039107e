#pragma once

#include "ArtworkFonts.h"

#include <array>

// Draws the faces of the switches, the order selector, the de-esser LED and the info button.
class ButtonPainter
{
public:
    enum class Stage
    {
        eq,
        compressor,
        deEsser
    };
    using StageOrder = std::array<Stage, 3>;

    // The processing order of every choice of the order selector, choice 0 first.
    static const std::array<StageOrder, 6>& stageOrders();
    static juce::Colour stageColour(Stage stage);
    static juce::String stageShortName(Stage stage);

    static void paintSwitch(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, bool on,
                            juce::Colour accent, const ArtworkFonts& fonts);
    // Six positions stacked from the highest choice at the top; the one at highlightedRow is lit.
    static void paintSelector(juce::Graphics& g, juce::Rectangle<float> area, int highlightedRow);
    static void paintLitLed(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent);
    static void paintDarkLed(juce::Graphics& g, juce::Point<float> centre);
    static void paintInfo(juce::Graphics& g, juce::Rectangle<float> area, bool over,
                          const ArtworkFonts& fonts);

    static constexpr float ledWidth = 24.0f;
    static constexpr float ledHeight = 15.0f;
};
