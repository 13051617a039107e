/*
 * Checks the size of the info button inside a real MainPanel, then its click behaviour on a button
 * built alone. The tests reach through InfoButton to the JUCE button it holds and send mouse
 * events to that.
 */
#include "ui/InfoButton.h"

#include "engine/Processor.h"
#include "support/MouseEvents.h"
#include "ui/MainPanel.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

namespace
{
// Filled in the constructor body, when both members exist. Each test declares it first, so the
// store outlives the components built from it.
struct ThemedStyles
{
    ThemedStyles() { applyTheme(styles, lookAndFeel); }

    juce::LookAndFeel_V4 lookAndFeel;
    StylesStore styles;
};

juce::Button& innerButton(InfoButton& info)
{
    auto* button = dynamic_cast<juce::Button*>(info.getChildComponent(0));
    EXPECT_NE(button, nullptr);
    return *button;
}
} // namespace

TEST(InfoButton, TheMainPanelSizesItFromItsImageAtTheThemesScale)
{
    ThemedStyles theme;
    Processor processor;
    MainPanel panel(theme.styles, processor.getAppState(), {});
    panel.setSize(1250, 200);

    auto* info = dynamic_cast<InfoButton*>(panel.findChildWithID("infoButton"));
    ASSERT_NE(info, nullptr);
    // lroundf(31 x 0.5) = 16, lroundf(30 x 0.5) = 15.
    EXPECT_EQ(info->getBounds(), juce::Rectangle<int>(1225, 25, 16, 15));
    EXPECT_EQ(innerButton(*info).getBounds(), juce::Rectangle<int>(0, 0, 16, 15));
}

TEST(InfoButton, EachClickCallsTheFunctionOnceOnRelease)
{
    ThemedStyles theme;
    int clicks = 0;
    InfoButton info(theme.styles, [&clicks] { ++clicks; });
    info.setSize(16, 15);
    auto& button = innerButton(info);

    // The press alone must not count; only the release over the button completes the click.
    mouseDownAt(button, {8.0f, 7.0f});
    EXPECT_EQ(clicks, 0);
    mouseUpAt(button, {8.0f, 7.0f});
    EXPECT_EQ(clicks, 1);
    clickAt(button, {2.0f, 2.0f});
    EXPECT_EQ(clicks, 2);
}

TEST(InfoButton, AnEmptyFunctionMakesAClickDoNothing)
{
    ThemedStyles theme;
    InfoButton info(theme.styles, {});
    info.setSize(16, 15);
    clickAt(innerButton(info), {8.0f, 7.0f});
    // There is no value to compare: getting here without an exception or a crash is the result.
    SUCCEED();
}
