#pragma once

// The few JUCE 8 names that JUCE 7 lacks, so that our code is written once against JUCE 8's API.

#include <juce_graphics/juce_graphics.h>

#if JUCE_MAJOR_VERSION < 8
namespace juce
{
// JUCE 8 describes a font by its options; here it converts to the JUCE 7 Font it stands for, so
// that juce::Font (juce::FontOptions (...)) and g.setFont (juce::FontOptions (...)) both work.
class FontOptions
{
public:
    FontOptions() = default;
    explicit FontOptions(float fontHeight) : height(fontHeight) {}
    FontOptions(float fontHeight, int fontStyleFlags) : height(fontHeight), styleFlags(fontStyleFlags) {}
    FontOptions(const String& typefaceName, float fontHeight, int fontStyleFlags)
        : name(typefaceName), height(fontHeight), styleFlags(fontStyleFlags)
    {
    }

    FontOptions withName(const String& x) const { return with(&FontOptions::name, x); }
    FontOptions withHeight(float x) const { return with(&FontOptions::height, x); }
    FontOptions withStyle(const String& x) const { return with(&FontOptions::style, x); }
    FontOptions withKerningFactor(float x) const { return with(&FontOptions::kerning, x); }
    FontOptions withHorizontalScale(float x) const { return with(&FontOptions::horizontalScale, x); }

    String getName() const { return name; }
    float getHeight() const { return height; }

    operator Font() const
    {
        Font font = name.isEmpty() ? Font(height, styleFlags) : Font(name, height, styleFlags);
        if (style.isNotEmpty())
            font.setTypefaceStyle(style);
        font.setExtraKerningFactor(kerning);
        font.setHorizontalScale(horizontalScale);
        return font;
    }

private:
    template <typename Member, typename Value> FontOptions with(Member member, Value value) const
    {
        auto copy = *this;
        copy.*member = value;
        return copy;
    }

    String name;
    String style;
    float height = 14.0f;
    int styleFlags = Font::plain;
    float kerning = 0.0f;
    float horizontalScale = 1.0f;
};
} // namespace juce
#endif

namespace Juce8Compat
{
// JUCE 8's static GlyphArrangement::getStringWidth.
inline float getStringWidth(const juce::Font& font, const juce::String& text)
{
#if JUCE_MAJOR_VERSION < 8
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox(0, -1, true).getWidth();
#else
    return juce::GlyphArrangement::getStringWidth(font, text);
#endif
}
} // namespace Juce8Compat
