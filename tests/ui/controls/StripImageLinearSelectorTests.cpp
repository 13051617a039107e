/*
 * Checks a selector that shows one frame of a picture strip for the current choice of a parameter.
 * The tests build a processor and a style store, put the control on top of them, then change the
 * value through the parameter, the mouse or the inner slider. The painted result is compared with
 * the same strip area drawn straight by JUCE, or must be blank. A change made on the test's own
 * thread is painted at once; one from another thread is awaited while the message loop runs.
 */
#include "ui/controls/StripImageLinearSelector.h"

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
// Sets the choice as a host would. The parameter takes a value from 0 to 1, so the choice index is
// converted first: with six choices, choice 1 becomes 0.2.
void setChoice(AppState& state, int choice)
{
    auto* parameter = state.parameters.getParameter(ParameterIds::dspOrderSelector);
    parameter->setValueNotifyingHost(parameter->convertTo0to1(static_cast<float>(choice)));
}
} // namespace

TEST(StripImageLinearSelector, ShowsTheFrameOfItsChoice)
{
    const struct
    {
        const char* what;
        juce::Image strip;
        bool inverted;
        int choice;
        // In strip pixels. Inverted, the frame is 5 - choice, so choice 2 gives frame 3 at x = 3 *
        // 60 = 180. The 363-pixel strip has three columns left over: 363 / 6 is cut to 60, so
        // choice 5 still starts at 300.
        juce::Rectangle<int> source;
    } rows[] = {
        // The top position, the highest choice, shows the left frame.
        {"inverted, choice 0", embeddedImage("dspOrderSelectorStrip"), true, 0, {300, 0, 60, 339}},
        {"inverted, choice 2", embeddedImage("dspOrderSelectorStrip"), true, 2, {180, 0, 60, 339}},
        {"inverted, choice 5", embeddedImage("dspOrderSelectorStrip"), true, 5, {0, 0, 60, 339}},
        {"in order, choice 1", numberedStrip(363, 339, 6), false, 1, {60, 0, 60, 339}},
        {"in order, choice 5", numberedStrip(363, 339, 6), false, 5, {300, 0, 60, 339}},
    };
    Processor processor;
    StylesStore styles;
    auto& state = processor.getAppState();
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        // An invalid strip would leave both pictures blank, and the comparison below would pass
        // without testing anything.
        ASSERT_TRUE(row.strip.isValid());
        StripImageLinearSelector control(state, styles, ParameterIds::dspOrderSelector, row.strip, 6, false,
                                         row.inverted);
        control.setSize(60, 339);
        // No message loop runs between this call and the painting, so a change made on this thread
        // has to reach the control synchronously.
        setChoice(state, row.choice);

        EXPECT_TRUE(samePixels(paintedBy(control), drawnDirectly(row.strip, row.source, {60, 339})));
    }
}

TEST(StripImageLinearSelector, FollowsTheHostFromAnotherThread)
{
    Processor processor;
    StylesStore styles;
    auto& state = processor.getAppState();
    const auto strip = embeddedImage("dspOrderSelectorStrip");
    StripImageLinearSelector control(state, styles, ParameterIds::dspOrderSelector, strip, 6, false, true);
    control.setSize(30, 170);

    // The lambda borrows the state by reference. Joining at once keeps that valid and makes sure
    // the parameter is set before the control is painted.
    std::thread host([&] { setChoice(state, 1); });
    host.join();
    // Choice 1 inverted is frame 4, at x = 240. The control is about half the frame's size, so
    // both pictures go through the same default resampling.
    const auto expected = drawnDirectly(strip, {240, 0, 60, 339}, {30, 170});
    EXPECT_TRUE(comesToShow(control, expected));
}

TEST(StripImageLinearSelector, AClickJumpsToTheChoiceUnderItInOneGesture)
{
    const struct
    {
        // The two ends differ in every row, so a click that did nothing would fail both the value
        // check and the event check.
        int from, to;
    } rows[] = {{5, 0}, {0, 2}, {2, 5}, {3, 4}};
    Processor processor;
    StylesStore styles;
    auto& state = processor.getAppState();
    const auto strip = embeddedImage("dspOrderSelectorStrip");
    StripImageLinearSelector control(state, styles, ParameterIds::dspOrderSelector, strip, 6, false, true);
    control.setSize(30, 170);
    auto& slider = innerControl<juce::Slider>(control);
    auto* parameter = state.parameters.getParameter(ParameterIds::dspOrderSelector);

    for (const auto& row : rows)
    {
        SCOPED_TRACE(juce::String(row.from) + " to " + juce::String(row.to));
        setChoice(state, row.from);
        // Created after the starting choice is set, so that change is not among the recorded
        // events; a new one per row starts with an empty list.
        ParameterRecorder recorder(*parameter);
        clickAt(slider, {15.0f, slider.getPositionOfValue(row.to)});

        EXPECT_FLOAT_EQ(parameter->getValue(), parameter->convertTo0to1(static_cast<float>(row.to)));
        EXPECT_EQ(recorder.events(), (std::vector<std::string>{"begin", "value", "end"}));
        EXPECT_TRUE(
            samePixels(paintedBy(control), drawnDirectly(strip, {(5 - row.to) * 60, 0, 60, 339}, {30, 170})));
    }
}

TEST(StripImageLinearSelector, AnUnknownParameterLeavesTheSelectorUnboundAndHarmless)
{
    Processor processor;
    StylesStore styles;
    auto& state = processor.getAppState();
    const auto strip = numberedStrip(360, 339, 6);
    const auto before = parameterValues(state);
    StripImageLinearSelector control(state, styles, "noSuchParameter", strip, 6, false, true);
    control.setSize(60, 339);
    auto& slider = innerControl<juce::Slider>(control);
    EXPECT_TRUE(slider.isVisible());
    // JUCE's own range, 0 to 10, starting at 0: the last frame.
    EXPECT_TRUE(samePixels(paintedBy(control), drawnDirectly(strip, {300, 0, 60, 339}, {60, 339})));

    // Value 7 lies beyond the six choices the strip has frames for: 5 - 7 = -2 puts the source at
    // x = -120, wholly left of the strip.
    clickAt(slider, {30.0f, slider.getPositionOfValue(7.0)});
    EXPECT_NEAR(slider.getValue(), 7.0, 0.1); // it moved
    EXPECT_EQ(parameterValues(state), before);
    // Past the strip's start: nothing of it to draw.
    EXPECT_TRUE(isBlank(paintedBy(control)));

    // Half a frame before the strip's start: its first half-frame, in the right half where it belongs.
    slider.setValue(5.5);
    // 5 - 5.5 = -0.5 frame, so the source starts at x = -30: columns 0 to 29 of the control have
    // no strip behind them, and columns 30 to 59 show strip columns 0 to 29.
    const auto picture = paintedBy(control);
    EXPECT_TRUE(isBlank(picture.getClippedImage({0, 0, 30, 339})));
    EXPECT_TRUE(samePixels(picture.getClippedImage({30, 0, 30, 339}),
                           drawnDirectly(strip, {0, 0, 30, 339}, {30, 339})));
}

TEST(StripImageLinearSelector, ABrokenStripDrawsNothing)
{
    const char garbage[] = "not a picture at all";
    const struct
    {
        const char* what;
        juce::Image strip;
        // What the control is told, which may disagree with the strip. The 5-pixel strip is built
        // with five frames because numberedStrip itself divides by the frame width, and 5 / 6
        // would make that zero; the control is then told six.
        int frameCount;
    } rows[] = {
        {"no frames", numberedStrip(360, 339, 6), 0},
        {"a negative frame count", numberedStrip(360, 339, 6), -1},
        {"frames narrower than a pixel", numberedStrip(5, 339, 5), 6},
        {"a strip of zero size", juce::Image(juce::Image::ARGB, 0, 0, true), 6},
        {"undecodable bytes", juce::ImageCache::getFromMemory(garbage, sizeof(garbage)), 6},
    };
    Processor processor;
    StylesStore styles;
    auto& state = processor.getAppState();
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        StripImageLinearSelector control(state, styles, ParameterIds::dspOrderSelector, row.strip,
                                         row.frameCount, false, true);
        control.setSize(30, 170);
        EXPECT_TRUE(isBlank(paintedBy(control)));
    }
}
