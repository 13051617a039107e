#pragma once

#include "ArtworkFonts.h"

#include <map>

// Draws every embedded image under its resource name, and a preview of the assembled panel.
class ArtworkGenerator
{
public:
    explicit ArtworkGenerator(const ArtworkFonts& fonts);

    std::map<juce::String, juce::Image> renderAll() const;
    // The panel at its shown size of 1250 x 200 with every control at a middle frame, on stand-ins
    // for the meters and displays that the editor draws behind the background.
    juce::Image renderPreview(const std::map<juce::String, juce::Image>& images) const;

private:
    const ArtworkFonts& fonts;
};
