#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <optional>
#include <unordered_map>

// Whether a capture of a hosted window shows it drawn: one that missed the plug-in's drawing is one
// flat colour (the host's black, or nothing), or shows what lies behind the window.
struct ColourCensus
{
    size_t distinct = 0;
    juce::uint32 commonest = 0; // 0xRRGGBB
    double commonestShare = 1.0;
};

inline ColourCensus census(const juce::Image& image)
{
    if (!image.isValid())
        return {};
    std::unordered_map<juce::uint32, int> counts;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ++counts[image.getPixelAt(x, y).getARGB() & 0xffffffu];
    const auto commonest = std::max_element(counts.begin(), counts.end(),
                                            [](const auto& a, const auto& b) { return a.second < b.second; });
    return {counts.size(), commonest->first,
            static_cast<double>(commonest->second) / (image.getWidth() * image.getHeight())};
}

// What a picture must show to count as drawn.
struct DrawnLike
{
    size_t minColours;
    double minCommonestShare, maxCommonestShare;
    std::optional<juce::uint32> ground; // the commonest colour, where the design fixes it

    bool operator()(const ColourCensus& colours) const
    {
        return colours.distinct >= minColours && colours.commonestShare >= minCommonestShare &&
               colours.commonestShare <= maxCommonestShare && (!ground || colours.commonest == *ground);
    }
};
// Knobs, meters, scales and text on a graded panel: no colour covers much of it.
inline const DrawnLike editorLike{256, 0.0, 0.5, std::nullopt};
// A logo and lines of text on black: mostly black, but not only.
inline const DrawnLike aboutLike{32, 0.5, 0.98, 0x000000u};
