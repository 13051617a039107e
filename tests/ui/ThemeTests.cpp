/*
 * Checks that a fresh style store is zeroed, that applying the theme fills it with fixed colours
 * and dimensions, and that the look and feel then gives the scheme's colours except where
 * overrides win. The same call fills both the store and the look and feel, so the scheme can be
 * compared with the store entry by entry. The last test opens two editors on one processor and
 * closes the first, to show that the second does not depend on the first's theme.
 */
#include "engine/Processor.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

#include <memory>

TEST(Theme, NewStoreIsAllZero)
{
    const StylesStore styles;
    for (const auto& colour : styles.colours)
        EXPECT_EQ(colour.getARGB(), 0x00000000u);
    for (float dimension : styles.dimensions)
        EXPECT_EQ(dimension, 0.0f);
    EXPECT_TRUE(styles.strings[0].isEmpty());
}

TEST(Theme, ApplyFillsTheStoreFromTheTables)
{
    StylesStore styles;
    juce::LookAndFeel_V4 lookAndFeel;
    applyTheme(styles, lookAndFeel);

    const juce::uint32 colours[] = {0xff000000, 0xff000000, 0xff6e4d4d, 0xff817b9b, 0xffffffff,
                                    0xff4e4a60, 0xffc4b0cc, 0xff303030, 0xffc4b0cc, 0xff000000};
    // The loop runs over the store, so the table needs one entry for each colour in it.
    for (size_t i = 0; i < styles.colours.size(); ++i)
        EXPECT_EQ(styles.colours[i].getARGB(), colours[i]) << "colour " << i;

    // Entry 0 is a scale: 2500 x 400 at 0.5 gives the 1250 x 200 panel.
    const float dimensions[] = {0.5f, 2500, 400, 600, 550, 0, 32, 0, 0, 0, 0, 0, 0, 0, 0};
    for (size_t i = 0; i < styles.dimensions.size(); ++i)
        EXPECT_EQ(styles.dimensions[i], dimensions[i]) << "dimension " << i;
}

TEST(Theme, LookAndFeelTakesTheSchemeAndThenTheOverrides)
{
    StylesStore styles;
    juce::LookAndFeel_V4 lookAndFeel;
    applyTheme(styles, lookAndFeel);

    // The last row is store colour 5, 4e4a60, with its alpha lowered from ff to 60.
    const struct
    {
        int id;
        juce::uint32 argb;
    } cases[] = {
        {juce::TextEditor::backgroundColourId, 0x00000000},      // the override, not the scheme's
        {juce::TextEditor::highlightColourId, 0x00000000},       //
        {juce::TextEditor::focusedOutlineColourId, 0x00000000},  //
        {juce::ResizableWindow::backgroundColourId, 0xff000000}, // the scheme's window background
        {0x1004000, 0x604e4a60},                                 // keyboard up/down button background
    };
    for (const auto& c : cases)
        EXPECT_EQ(lookAndFeel.findColour(c.id).getARGB(), c.argb) << std::hex << c.id;

    // The meter mask colour (index 9) feeds no scheme entry: the nine entries are those of 0 to 8.
    const auto scheme = lookAndFeel.getCurrentColourScheme();
    for (int i = 0; i < juce::LookAndFeel_V4::ColourScheme::numColours; ++i)
        EXPECT_EQ(scheme.getUIColour(static_cast<juce::LookAndFeel_V4::ColourScheme::UIColour>(i)),
                  styles.colours[static_cast<size_t>(i)])
            << "scheme entry " << i;
}

TEST(Theme, TwoEditorsOwnSeparateThemes)
{
    Processor processor;
    auto first = std::unique_ptr<juce::AudioProcessorEditor>(processor.createEditor());
    auto second = std::unique_ptr<juce::AudioProcessorEditor>(processor.createEditor());
    auto* firstPanel = first->getChildComponent(0);
    auto* secondPanel = second->getChildComponent(0);
    ASSERT_NE(firstPanel, nullptr);
    ASSERT_NE(secondPanel, nullptr);
    EXPECT_NE(&firstPanel->getLookAndFeel(), &secondPanel->getLookAndFeel());

    // With a shared look and feel, the lookups and the painting below would now reach a destroyed
    // object.
    first.reset();
    EXPECT_EQ(secondPanel->findColour(juce::TextEditor::backgroundColourId).getARGB(), 0x00000000u);
    EXPECT_EQ(secondPanel->findColour(juce::ResizableWindow::backgroundColourId).getARGB(), 0xff000000u);
    const auto snapshot = secondPanel->createComponentSnapshot(secondPanel->getLocalBounds());
    EXPECT_EQ(snapshot.getWidth(), 1250);
}
