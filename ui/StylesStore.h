#pragma once

#include "ui/PanelLayout.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cmath>
#include <cstdint>

// Indices into StylesStore::colours; the entries without a name only feed the look-and-feel's scheme.
enum class StyleColour : std::uint8_t
{
    panelBackground = 0,
    dialogBackground = 1,
    text = 4,
    meterMask = 9
};

// Indices into StylesStore::dimensions; the others stay 0.
enum class StyleDimension : std::uint8_t
{
    scale = 0,
    mainPanelWidth = 1,
    mainPanelHeight = 2,
    infoDialogWidth = 3,
    infoDialogHeight = 4,
    infoDialogMargin = 6
};

// One editor's copy of the theme: all zero until applyTheme fills it, read-only afterwards.
class StylesStore
{
public:
    std::array<juce::Colour, 10> colours{};
    std::array<float, 15> dimensions{};
    std::array<juce::String, 1> strings;

    juce::Colour colour(StyleColour index) const { return colours.at(static_cast<size_t>(index)); }
    float dimension(StyleDimension index) const { return dimensions.at(static_cast<size_t>(index)); }

    // Design units to pixels: each value is scaled and rounded on its own, halves away from zero.
    int toPixels(float designUnits) const
    {
        return static_cast<int>(std::lroundf(designUnits * dimension(StyleDimension::scale)));
    }

    juce::Rectangle<int> toPixels(const PanelLayout::DesignRect& r) const
    {
        return {toPixels(static_cast<float>(r.x)), toPixels(static_cast<float>(r.y)),
                toPixels(static_cast<float>(r.w)), toPixels(static_cast<float>(r.h))};
    }
};
