#pragma once

#include "ArtworkFonts.h"
#include "ui/PanelLayout.h"

// Draws the panel at design resolution: sections, titles, labels and bezels, with windows cut open
// where the meters and displays behind the image must show.
class BackgroundPainter
{
public:
    explicit BackgroundPainter(const ArtworkFonts& fonts);

    juce::Image paint() const;

    // The part of the design that a child covers once the panel is drawn at half size, where each
    // edge is rounded on its own: the design rectangle grown to whole pixels.
    static juce::Rectangle<int> coveredArea(PanelLayout::DesignRect r);
    // The pixel bounds of a child at half size, each value rounded on its own.
    static juce::Rectangle<int> atHalfSize(PanelLayout::DesignRect r);

private:
    void paintFace(juce::Graphics& g) const;
    void paintKnobWells(juce::Graphics& g) const;
    void paintTitle(juce::Graphics& g, const juce::String& text, float x, float y, juce::Colour accent,
                    float ruleEnd) const;
    void paintLabel(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box,
                    juce::Justification where, float height = 17.0f,
                    juce::Colour colour = juce::Colour(0xffb8bfd2)) const;
    void paintLabelUnder(juce::Graphics& g, const juce::String& text, PanelLayout::DesignRect control,
                         float gap = 3.0f) const;
    void paintBezel(juce::Graphics& g, PanelLayout::DesignRect window, float margin) const;
    void paintLevelScale(juce::Graphics& g, PanelLayout::DesignRect meter) const;
    void paintSpectrumLabels(juce::Graphics& g) const;
    void paintSpectrumOverlay(juce::Image& image) const;
    void paintEq(juce::Graphics& g) const;
    void paintDynamics(juce::Graphics& g) const;
    void paintOrderLabels(juce::Graphics& g) const;
    void paintOutput(juce::Graphics& g) const;
    void paintBrand(juce::Graphics& g) const;

    const ArtworkFonts& fonts;
};
