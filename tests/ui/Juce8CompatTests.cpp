/*
 * Checks that a juce::Font built from FontOptions reports the height, weight and horizontal scale
 * it was given, and that the string width helper gives zero for empty text and grows with longer
 * text.
 */
#include "ui/Juce8Compat.h"

#include <gtest/gtest.h>

TEST(Juce8Compat, FontOptionsBecomeTheFontTheyDescribe)
{
    const juce::Font bold(juce::FontOptions(18.0f, juce::Font::bold));
    EXPECT_FLOAT_EQ(bold.getHeight(), 18.0f);
    EXPECT_TRUE(bold.isBold());

    const juce::Font scaled(juce::FontOptions(12.0f).withHorizontalScale(0.5f).withHeight(20.0f));
    EXPECT_FLOAT_EQ(scaled.getHeight(), 20.0f);
    EXPECT_FLOAT_EQ(scaled.getHorizontalScale(), 0.5f);
}

TEST(Juce8Compat, StringWidthGrowsWithTheText)
{
    const juce::Font font(juce::FontOptions(14.0f));
    EXPECT_EQ(Juce8Compat::getStringWidth(font, ""), 0.0f);
    const float one = Juce8Compat::getStringWidth(font, "W");
    EXPECT_GT(one, 0.0f);
    // Three glyphs need only exceed 2.5 single widths, which leaves room for kerning and rounding.
    EXPECT_GT(Juce8Compat::getStringWidth(font, "WWW"), 2.5f * one);
}
