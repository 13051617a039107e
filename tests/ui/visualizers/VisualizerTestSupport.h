#pragma once

#include "engine/SampleRingBuffer.h"
#include "ui/StylesStore.h"
#include "ui/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <vector>

namespace VisualizerTestSupport
{
// A store filled from the theme, as every editor has.
struct ThemedStyles
{
    ThemedStyles() { applyTheme(styles, lookAndFeel); }

    juce::LookAndFeel_V4 lookAndFeel;
    StylesStore styles;
};

// The points a path passes through, in order: sub-path starts and line ends.
inline std::vector<juce::Point<float>> pathPoints(const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    juce::Path::Iterator it(path);
    while (it.next())
        if (it.elementType == juce::Path::Iterator::startNewSubPath ||
            it.elementType == juce::Path::Iterator::lineTo)
            points.emplace_back(it.x1, it.y1);
    return points;
}

inline bool allFinite(const std::vector<juce::Point<float>>& points)
{
    for (const auto& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
    return true;
}

// A cosine exactly at the centre of one bin of a 2048-point transform, length samples long.
inline juce::AudioBuffer<float> binTone(int bin, float amplitude, int length = 2048)
{
    juce::AudioBuffer<float> block(1, length);
    for (int i = 0; i < length; ++i)
        block.setSample(
            0, i,
            amplitude * static_cast<float>(std::cos(juce::MathConstants<double>::twoPi * bin * i / 2048.0)));
    return block;
}
} // namespace VisualizerTestSupport
