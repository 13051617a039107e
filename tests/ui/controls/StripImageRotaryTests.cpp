/*
 * Checks a knob that shows the frame of a picture strip nearest to its position. A position from 0
 * to 1 is multiplied by the frame count less one and rounded, and the tests compare the painted
 * knob with that frame drawn directly. Positions arrive through an unbound inner slider, through
 * the host on another thread, or through a simulated drag whose begin, value and end events are
 * recorded. Unknown parameters and unusable strips must leave the processor's parameters alone or
 * the picture blank.
 */
#include "ui/controls/StripImageRotary.h"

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
// One expectation of the rounding rule: frame = round((frameCount - 1) * position), with halves
// going up. Three frames at 0.75 give 2 * 0.75 = 1.5, hence frame 2.
struct PositionRow
{
    const char* strip;
    int frameCount;
    int size; // the control's width and height
    // A proportion of the whole travel, not a parameter value in its own units.
    float position;
    int frame;
};
} // namespace

TEST(StripImageRotary, ShowsTheFrameNearestItsPosition)
{
    const PositionRow rows[] = {
        {"lowCutFrequencyStrip", 100, 60, 0.0f, 0},
        {"lowCutFrequencyStrip", 100, 60, 0.004f, 0},  // 0.396
        {"lowCutFrequencyStrip", 100, 60, 0.5f, 50},   // 49.5 rounds up
        {"lowCutFrequencyStrip", 100, 60, 0.996f, 99}, // 98.604
        {"lowCutFrequencyStrip", 100, 60, 1.0f, 99},
        {"compressorThresholdStrip", 100, 130, 0.25f, 25}, // 24.75
        {"lowCutSlopeStrip", 3, 60, 0.74f, 1},             // 1.48
        {"lowCutSlopeStrip", 3, 60, 0.75f, 2},             // 1.5 rounds up
    };
    Processor processor;
    StylesStore styles;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(juce::String(row.strip) + " at " + juce::String(row.position));
        const auto strip = embeddedImage(row.strip);
        // Stops the test when a strip cannot be loaded, since frameShown would otherwise divide up
        // and compare an image with no content.
        ASSERT_TRUE(strip.isValid());
        // Unbound, so the slider's position can be set to any proportion.
        StripImageRotary control(processor.getAppState(), styles, "noSuchParameter", strip, row.frameCount,
                                 false);
        control.setSize(row.size, row.size);
        // With a range of 0 to 1 and no step, the slider's value is its position. In JUCE's
        // default range of 0 to 10 a value of 0.5 would be position 0.05, which is frame 5 of 100
        // instead of 50.
        innerControl<juce::Slider>(control).setRange(0.0, 1.0);
        innerControl<juce::Slider>(control).setValue(row.position);

        // frameShown answers with a negative number when no frame or more than one matches, so a
        // strip with frames too alike fails here instead of passing by luck.
        EXPECT_EQ(frameShown(paintedBy(control), strip, row.frameCount), row.frame);
    }
}

TEST(StripImageRotary, DrawsTheFrameScaledWithTheContextsOwnQuality)
{
    Processor processor;
    StylesStore styles;
    const auto strip = embeddedImage("bellGainStrip");
    StripImageRotary control(processor.getAppState(), styles, ParameterIds::bellGain, strip, 100, false);
    // Half the frame's 60 pixels, so that drawing really resamples; at full size the quality
    // setting would make no difference.
    control.setSize(30, 30);
    // 99 * 0.5 = 49.5 rounds up to frame 50, which starts at x = 50 * 60 = 3000.
    const juce::Rectangle<int> frame50{3000, 0, 60, 60}; // the default 0 dB sits mid-travel

    for (const auto quality : {juce::Graphics::lowResamplingQuality, juce::Graphics::mediumResamplingQuality})
    {
        SCOPED_TRACE(static_cast<int>(quality));
        EXPECT_TRUE(
            samePixels(paintedBy(control, quality), drawnDirectly(strip, frame50, {30, 30}, quality)));
    }
    // Proves that the two qualities differ for this frame and size. If they did not, the loop
    // above would also pass for a knob that ignored the context's quality.
    ASSERT_FALSE(
        samePixels(drawnDirectly(strip, frame50, {30, 30}, juce::Graphics::lowResamplingQuality),
                   drawnDirectly(strip, frame50, {30, 30}, juce::Graphics::mediumResamplingQuality)));
}

TEST(StripImageRotary, FollowsTheHostFromAnotherThread)
{
    // The slope's three choices sit at positions 0, 0.5 and 1.
    const struct
    {
        int choice;
        // Choice n is frame n at x = n * 60. From the second row on, each choice differs from the
        // one before, and the order 0, 2, 1 turns the knob both ways, so a picture left over from
        // the previous row cannot pass.
        juce::Rectangle<int> source;
    } rows[] = {{0, {0, 0, 60, 60}}, {2, {120, 0, 60, 60}}, {1, {60, 0, 60, 60}}};

    Processor processor;
    StylesStore styles;
    auto& state = processor.getAppState();
    const auto strip = embeddedImage("lowCutSlopeStrip");
    StripImageRotary control(state, styles, ParameterIds::lowCutSlope, strip, 3, false);
    control.setSize(60, 60);
    auto* parameter = state.parameters.getParameter(ParameterIds::lowCutSlope);

    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.choice);
        // Set on the other thread and joined before the row goes out of use, since the lambda
        // holds references to the parameter and the row.
        std::thread host([&] { parameter->setValueNotifyingHost(parameter->convertTo0to1(row.choice)); });
        host.join();
        const auto expected = drawnDirectly(strip, row.source, {60, 60});
        EXPECT_TRUE(comesToShow(control, expected));
    }
}

TEST(StripImageRotary, ADragMovesTheParameterInsideOneGesture)
{
    Processor processor;
    StylesStore styles;
    auto& state = processor.getAppState();
    const auto strip = embeddedImage("bellGainStrip");
    StripImageRotary control(state, styles, ParameterIds::bellGain, strip, 100, false);
    control.setSize(30, 30);
    auto* parameter = state.parameters.getParameter(ParameterIds::bellGain);
    // The drag below is relative, so the expected end value holds only from this start.
    ASSERT_FLOAT_EQ(parameter->getValue(), 0.5f);
    ParameterRecorder recorder(*parameter);

    // 50 pixels up, a fifth of JUCE's 250-pixel drag for the whole travel.
    auto& slider = innerControl<juce::Slider>(control);
    // From y = 15 to y = -35 is 50 pixels, and 50 / 250 = 0.2, which takes the position from 0.5
    // to 0.7. The end lies above the control; a drag still belongs to the slider where the button
    // went down.
    const juce::Point<float> start{15.0f, 15.0f}, end{15.0f, -35.0f};
    slider.mouseDown(mouseEventAt(slider, start));
    slider.mouseDrag(mouseEventAt(slider, end, start));
    slider.mouseUp(mouseEventAt(slider, end, start));

    EXPECT_NEAR(parameter->getValue(), 0.7f, 1e-6f);
    // A single value event between begin and end: neither the press nor the release may send a
    // value of its own.
    EXPECT_EQ(recorder.events(), (std::vector<std::string>{"begin", "value", "end"}));
    // lroundf(99 x 0.7) = 69.
    EXPECT_TRUE(samePixels(paintedBy(control), drawnDirectly(strip, {69 * 60, 0, 60, 60}, {30, 30})));
}

TEST(StripImageRotary, AnUnknownParameterLeavesTheKnobUnboundAndHarmless)
{
    Processor processor;
    StylesStore styles;
    auto& state = processor.getAppState();
    const auto strip = embeddedImage("bellGainStrip");
    // Every parameter is captured before the control exists, so a change made by its construction
    // would show up as well.
    const auto before = parameterValues(state);
    StripImageRotary control(state, styles, "noSuchParameter", strip, 100, false);
    control.setSize(60, 60);
    EXPECT_TRUE(control.getChildComponent(0)->isVisible());
    // An unbound slider keeps JUCE's starting value, the bottom of its range, which is frame 0.
    EXPECT_TRUE(samePixels(paintedBy(control), drawnDirectly(strip, {0, 0, 60, 60}, {60, 60})));

    auto& slider = innerControl<juce::Slider>(control);
    // 125 pixels up, half the full travel. The test asks only that the slider turned, not how far.
    const juce::Point<float> start{30.0f, 30.0f}, end{30.0f, -95.0f};
    slider.mouseDown(mouseEventAt(slider, start));
    slider.mouseDrag(mouseEventAt(slider, end, start));
    slider.mouseUp(mouseEventAt(slider, end, start));

    EXPECT_GT(slider.getValue(), 0.0); // it turned
    EXPECT_EQ(parameterValues(state), before);
}

TEST(StripImageRotary, ABrokenStripDrawsNothing)
{
    const char garbage[] = "not a picture at all";
    const struct
    {
        const char* what;
        juce::Image strip;
        // Passed to the knob independently of the strip's real layout. A 60-pixel strip told to
        // hold 100 frames gives 60 / 100 = 0 pixels per frame.
        int frameCount;
    } rows[] = {
        {"no frames", numberedStrip(60, 10, 6), 0},
        {"a negative frame count", numberedStrip(60, 10, 6), -3},
        {"frames narrower than a pixel", numberedStrip(60, 10, 6), 100},
        {"a strip of zero size", juce::Image(juce::Image::ARGB, 0, 0, true), 3},
        {"undecodable bytes", juce::ImageCache::getFromMemory(garbage, sizeof(garbage)), 100},
        {"an unknown embedded image", embeddedImage("noSuchStrip"), 100},
    };
    Processor processor;
    StylesStore styles;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        StripImageRotary control(processor.getAppState(), styles, ParameterIds::bellGain, row.strip,
                                 row.frameCount, false);
        control.setSize(30, 30);
        // The knob is bound to a real parameter here, so the blank picture comes from the strip
        // alone.
        EXPECT_TRUE(isBlank(paintedBy(control)));
    }
}
