#include "ui/Theme.h"

ThemeColourTable initThemeColours()
{
    return {{0, 0xff000000}, {1, 0xff000000}, {2, 0xff6e4d4d}, {3, 0xff817b9b}, {4, 0xffffffff},
            {5, 0xff4e4a60}, {6, 0xffc4b0cc}, {7, 0xff303030}, {8, 0xffc4b0cc}, {9, 0xff000000}};
}

ThemeDimensionTable initThemeDimensions()
{
    return {{0, 0.5f}, {1, 2500.0f}, {2, 400.0f}, {3, 600.0f}, {4, 550.0f}, {6, 32.0f}};
}

ThemeColourOverrideTable initThemeColourOverrides()
{
    // The about box's read-only texts draw with no background, outline, focus ring, shadow or
    // selection highlight.
    return {{juce::TextEditor::backgroundColourId, 0x00000000},
            {juce::TextEditor::highlightColourId, 0x00000000},
            {juce::TextEditor::outlineColourId, 0x00000000},
            {juce::TextEditor::focusedOutlineColourId, 0x00000000},
            {juce::TextEditor::shadowColourId, 0x00000000},
            // juce_audio_utils' KeyboardComponentBase up/down button background and arrow; that
            // module is not linked and the editor has no keyboard, the IDs are set all the same.
            {0x1004000, 0x604e4a60},
            {0x1004001, 0xa0817b9b}};
}

const ThemeColourTable themeColours = initThemeColours();
const ThemeDimensionTable themeDimensions = initThemeDimensions();
const ThemeColourOverrideTable themeColourOverrides = initThemeColourOverrides();

void applyTheme(StylesStore& styles, juce::LookAndFeel_V4& lookAndFeel)
{
    for (const auto& [index, argb] : themeColours)
        styles.colours.at(index) = juce::Colour(argb);
    for (const auto& [index, value] : themeDimensions)
        styles.dimensions.at(index) = value;

    auto scheme = lookAndFeel.getCurrentColourScheme();
    for (int i = juce::LookAndFeel_V4::ColourScheme::numColours - 1; i >= 0; --i)
        scheme.setUIColour(static_cast<juce::LookAndFeel_V4::ColourScheme::UIColour>(i),
                           juce::Colour(themeColours.at(static_cast<std::uint8_t>(i))));
    lookAndFeel.setColourScheme(scheme);

    // After the scheme, which resets these IDs to colours of its own.
    for (const auto& [id, argb] : themeColourOverrides)
        lookAndFeel.setColour(id, juce::Colour(argb));
}
