#pragma once

#include "ui/StylesStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>

// The theme's constant tables, built once when the module loads and shared read-only by every
// instance in the process.
using ThemeColourTable = std::map<std::uint8_t, juce::uint32>;
using ThemeDimensionTable = std::map<std::uint8_t, float>;
using ThemeColourOverrideTable = std::map<int, juce::uint32>;

ThemeColourTable initThemeColours();
ThemeDimensionTable initThemeDimensions();
ThemeColourOverrideTable initThemeColourOverrides();

extern const ThemeColourTable themeColours;
extern const ThemeDimensionTable themeDimensions;
extern const ThemeColourOverrideTable themeColourOverrides;

// Fills an editor's store and themes its look-and-feel; throws std::out_of_range on an index the
// store or the tables lack.
void applyTheme(StylesStore& styles, juce::LookAndFeel_V4& lookAndFeel);
