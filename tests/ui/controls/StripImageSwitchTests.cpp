/*
 * Checks an on/off switch drawn from a strip of two frames side by side. The frame is chosen by
 * the toggle state and the inverted flag, and the tests compare the painted switch with that half
 * of the strip drawn at high quality. State is set directly on the inner button, by the host on
 * another thread, or by mouse events, with the parameter's gesture recorded. An unknown parameter
 * must leave the processor's values unchanged, and an unusable strip must give a blank picture in
 * both states.
 */
#include "ui/controls/StripImageSwitch.h"

#include "engine/ParameterIds.h"
#include "engine/Processor.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "ui/EmbeddedImage.h"
#include "ui/controls/InnerControl.h"
#include "ui/controls/ParameterRecorder.h"
#include "ui/controls/StripPictures.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// At the high quality the switch draws with; JUCE's software renderer treats medium as high.
juce::Image reference(const juce::Image& strip, juce::Rectangle<int> source, juce::Rectangle<int> size)
{
    // Only the width and height of the size are used, so callers may pass a source rectangle whose
    // x is not zero and still get a picture that starts at the origin.
    return drawnDirectly(strip, source, size, juce::Graphics::highResamplingQuality);
}

} // namespace

TEST(StripImageSwitch, ShowsTheFrameOfItsState)
{
    const struct
    {
        const char* what;
        juce::Image strip;
        bool inverted;
        bool on;
        // Inverted, on is the left frame at x = 0 and off the right one, which starts at half the
        // strip's width; without inversion the two swap. For 191 pixels, 191 / 2 is cut to 95.
        juce::Rectangle<int> source;
    } rows[] = {
        {"isolate, on", embeddedImage("isolateDeEssedStrip"), true, true, {0, 0, 96, 37}},
        {"isolate, off", embeddedImage("isolateDeEssedStrip"), true, false, {96, 0, 96, 37}},
        {"analog, on", embeddedImage("analogEnabledStrip"), true, true, {0, 0, 95, 39}},
        {"analog, off", embeddedImage("analogEnabledStrip"), true, false, {95, 0, 95, 39}},
        {"not inverted, on", embeddedImage("analogEnabledStrip"), false, true, {95, 0, 95, 39}},
        {"not inverted, off", embeddedImage("analogEnabledStrip"), false, false, {0, 0, 95, 39}},
        // 191 pixels: frames of 95, the last column never shows.
        {"odd width, on", numberedStrip(191, 37, 2), true, true, {0, 0, 95, 37}},
        {"odd width, off", numberedStrip(191, 37, 2), true, false, {95, 0, 95, 37}},
    };
    Processor processor;
    StylesStore styles;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(row.strip.isValid());
        // Bound to no parameter, so the toggle state set below is the only thing that decides the
        // frame.
        StripImageSwitch control(processor.getAppState(), styles, "noSuchParameter", row.strip, false,
                                 row.inverted);
        // The size of the frame itself, so that the comparison is free of scaling.
        control.setSize(row.source.getWidth(), row.source.getHeight());
        // Sent without notification: the switch has to read the button's state when it paints and
        // may not depend on a click callback.
        innerControl<juce::ToggleButton>(control).setToggleState(row.on, juce::dontSendNotification);

        const auto picture = paintedBy(control);
        EXPECT_TRUE(samePixels(picture, reference(row.strip, row.source, row.source)));
        // The opposite half: a source at x = 0 moves to x = width, any other moves back to 0.
        const auto otherFrame = row.source.withX(row.source.getX() == 0 ? row.source.getWidth() : 0);
        // Without this check, a strip whose two halves look alike would pass whichever frame was
        // drawn.
        EXPECT_FALSE(samePixels(picture, reference(row.strip, otherFrame, row.source)));
    }
}

TEST(StripImageSwitch, DrawsScaledAtHighQualityWhateverTheContextSays)
{
    Processor processor;
    StylesStore styles;
    const auto strip = embeddedImage("isolateDeEssedStrip");
    StripImageSwitch control(processor.getAppState(), styles, ParameterIds::isolateDeEssed, strip, false,
                             true);
    // About half the frame's size. Only a scaled picture can show which resampling quality was
    // used.
    control.setSize(48, 19);
    // The parameter starts switched off, and an inverted switch shows off with the right-hand
    // frame.
    const juce::Rectangle<int> off{96, 0, 96, 37};

    const auto picture = paintedBy(control, juce::Graphics::lowResamplingQuality);
    EXPECT_TRUE(samePixels(picture, reference(strip, off, {48, 19})));
    // Low quality must give a different picture here, or the match above could not tell whether
    // the switch had overridden the context.
    EXPECT_FALSE(
        samePixels(picture, drawnDirectly(strip, off, {48, 19}, juce::Graphics::lowResamplingQuality)));
}

TEST(StripImageSwitch, FollowsTheHostFromAnotherThread)
{
    Processor processor;
    StylesStore styles;
    auto& state = processor.getAppState();
    const auto strip = embeddedImage("isolateDeEssedStrip");
    StripImageSwitch control(state, styles, ParameterIds::isolateDeEssed, strip, false, true);
    control.setSize(96, 37);
    auto* parameter = state.parameters.getParameter(ParameterIds::isolateDeEssed);

    // On comes first because the parameter starts off; each step is then a real change, and a
    // switch that ignored the host would keep showing the wrong frame.
    for (const bool on : {true, false})
    {
        SCOPED_TRACE(on);
        std::thread host([&] { parameter->setValueNotifyingHost(on ? 1.0f : 0.0f); });
        // Once joined, the parameter holds its new value, but the control may not show it until
        // the message loop has run, which comesToShow takes care of.
        host.join();
        const auto expected = reference(
            strip, on ? juce::Rectangle<int>{0, 0, 96, 37} : juce::Rectangle<int>{96, 0, 96, 37}, {96, 37});
        EXPECT_TRUE(comesToShow(control, expected));
    }
}

TEST(StripImageSwitch, FlipsOnMouseDownInOneGestureAndReleasingDoesNothingMore)
{
    Processor processor;
    StylesStore styles;
    auto& state = processor.getAppState();
    StripImageSwitch control(state, styles, ParameterIds::analogEnabled, embeddedImage("analogEnabledStrip"),
                             false, true);
    control.setSize(48, 20);
    auto* parameter = state.parameters.getParameter(ParameterIds::analogEnabled);
    // The expected values in the loop, 1 and then 0, depend on starting from off.
    ASSERT_EQ(parameter->getValue(), 0.0f);
    auto& button = innerControl<juce::ToggleButton>(control);
    const juce::Point<float> middle{24.0f, 10.0f};

    for (const float expected : {1.0f, 0.0f})
    {
        SCOPED_TRACE(expected);
        // Lives through both the press and the release of its round, so that anything the release
        // sends is added to the same list.
        ParameterRecorder recorder(*parameter);
        // The press alone must complete the change, with the gesture already closed before the
        // button is let go.
        mouseDownAt(button, middle);
        EXPECT_EQ(parameter->getValue(), expected);
        EXPECT_EQ(recorder.events(), (std::vector<std::string>{"begin", "value", "end"}));

        mouseUpAt(button, middle);
        EXPECT_EQ(parameter->getValue(), expected);
        // Still the three events of the press: the release adds neither a value nor another
        // gesture.
        EXPECT_EQ(recorder.events().size(), 3u);
    }
}

TEST(StripImageSwitch, AnUnknownParameterLeavesTheSwitchUnboundAndHarmless)
{
    Processor processor;
    StylesStore styles;
    auto& state = processor.getAppState();
    const auto strip = embeddedImage("isolateDeEssedStrip");
    const auto before = parameterValues(state);
    StripImageSwitch control(state, styles, "noSuchParameter", strip, false, true);
    control.setSize(96, 37);
    auto& button = innerControl<juce::ToggleButton>(control);
    EXPECT_TRUE(button.isVisible());
    // A new toggle button is off, so the unbound inverted switch starts with the right-hand frame.
    EXPECT_TRUE(samePixels(paintedBy(control), reference(strip, {96, 0, 96, 37}, {96, 37})));

    clickAt(button, {48.0f, 18.0f});

    // A full click flips the state exactly once. If press and release both flipped it, it would be
    // back to off here.
    EXPECT_TRUE(button.getToggleState()); // it flipped
    EXPECT_TRUE(samePixels(paintedBy(control), reference(strip, {0, 0, 96, 37}, {96, 37})));
    EXPECT_EQ(parameterValues(state), before);
}

TEST(StripImageSwitch, ABrokenStripDrawsNothing)
{
    const char garbage[] = "not a picture at all";
    const struct
    {
        const char* what;
        // No frame count is given, as the switch divides its strip by two. A strip 1 pixel wide
        // leaves 1 / 2 = 0 pixels per frame; it is numbered as a single frame because
        // numberedStrip would divide by zero with two.
        juce::Image strip;
    } rows[] = {
        {"frames narrower than a pixel", numberedStrip(1, 37, 1)},
        {"a strip of zero size", juce::Image(juce::Image::ARGB, 0, 0, true)},
        {"undecodable bytes", juce::ImageCache::getFromMemory(garbage, sizeof(garbage))},
        {"an unknown embedded image", embeddedImage("noSuchStrip")},
    };
    Processor processor;
    StylesStore styles;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Each state picks a different half of the strip, so both have to cope with a bad one.
        for (const bool on : {false, true})
        {
            StripImageSwitch control(processor.getAppState(), styles, "noSuchParameter", row.strip, false,
                                     true);
            control.setSize(48, 19);
            innerControl<juce::ToggleButton>(control).setToggleState(on, juce::dontSendNotification);
            EXPECT_TRUE(isBlank(paintedBy(control)));
        }
    }
}
