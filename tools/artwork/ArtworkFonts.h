#pragma once

#include <juce_graphics/juce_graphics.h>

// DejaVu Sans loaded from its files, never looked up through the system, so that every machine that
// regenerates the artwork draws the same glyphs.
class ArtworkFonts
{
public:
    explicit ArtworkFonts(const juce::File& fontDirectory);

    bool isValid() const { return regularFace != nullptr && boldFace != nullptr; }
    juce::Font regular(float height) const;
    juce::Font bold(float height) const;

private:
    static juce::Typeface::Ptr load(const juce::File& file);

    juce::Typeface::Ptr regularFace;
    juce::Typeface::Ptr boldFace;
};
