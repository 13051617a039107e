#include "engine/ParameterIds.h"
#include "engine/Processor.h"
#include "support/SetParameter.h"
#include "tests/ui/visualizers/VisualizerTestSupport.h"
#include "ui/visualizers/FreqRangeMeter.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace VisualizerTestSupport;
namespace id = ParameterIds;

namespace
{
struct MeterFixture : ::testing::Test
{
    MeterFixture()
    {
        meter = std::make_unique<FreqRangeMeter>(themed.styles, processor.getAppState());
        meter->setSize(95, 25);
    }

    void setCrossovers(float left, float right)
    {
        setParameter(processor.getAppState(), id::deEsserLeftCrossover, left);
        setParameter(processor.getAppState(), id::deEsserRightCrossover, right);
    }

    Processor processor;
    ThemedStyles themed;
    // Declared last so that it is destroyed first, while the state and the styles it was built on
    // still exist.
    std::unique_ptr<FreqRangeMeter> meter;
};

// Uses EXPECT throughout, so one run reports all the sides that are off.
void expectRect(const juce::Rectangle<float>& actual, const juce::Rectangle<float>& expected,
                const char* what)
{
    EXPECT_NEAR(actual.getX(), expected.getX(), 1e-4) << what;
    EXPECT_NEAR(actual.getY(), expected.getY(), 1e-4) << what;
    EXPECT_NEAR(actual.getWidth(), expected.getWidth(), 1e-4) << what;
    EXPECT_NEAR(actual.getHeight(), expected.getHeight(), 1e-4) << what;
}
} // namespace

// The left crossover lies on the bar's left half, the right one on its right half.
TEST_F(MeterFixture, TheBandRunsFromTheLeftCrossoverToTheRightOne)
{
    struct Case
    {
        float left, right;
        juce::Rectangle<float> band;
        const char* leftLabel;
        const char* rightLabel;
    };
    // Each half of the 95 px bar has its own scale: 5000 to 9000 Hz on the left 47.5 px, 9000 to
    // 16000 Hz on the right. So 7000 Hz lies at 2000 / 4000 * 47.5 = 23.75 and 14000 Hz at 47.5 +
    // 5000 / 7000 * 47.5 = 81.43, a width of 57.68. In the last case the band, like the label,
    // stands at 6540 Hz and not at 6543: 1540 / 4000 * 47.5 = 18.2875.
    const Case cases[] = {
        {7000.0f, 14000.0f, {23.75f, 0.0f, 57.678571f, 25.0f}, "7000 Hz", "14000 Hz"},
        {5000.0f, 16000.0f, {0.0f, 0.0f, 95.0f, 25.0f}, "5000 Hz", "16000 Hz"},
        {9000.0f, 9000.0f, {47.5f, 0.0f, 0.0f, 25.0f}, "9000 Hz", "9000 Hz"},
        {6543.0f, 12340.0f, {18.2875f, 0.0f, 51.876785f, 25.0f}, "6540 Hz", "12340 Hz"},
    };
    for (const auto& c : cases)
    {
        setCrossovers(c.left, c.right);
        const auto drawn = meter->geometry();
        expectRect(drawn.band, c.band, c.leftLabel);
        EXPECT_EQ(drawn.leftLabel, c.leftLabel);
        EXPECT_EQ(drawn.rightLabel, c.rightLabel);
    }
}

TEST_F(MeterFixture, TheLabelsShareTheBarInsideAFivePercentMargin)
{
    struct Case
    {
        float width, height;
        juce::Rectangle<float> left, right;
    };
    // The margin is a whole number of pixels: 5 % of 95 is 4.75 and becomes 5, 5 % of 10 is 0.5
    // and becomes 1. The labels halve the rest, (95 - 2 * 5) / 2 = 42.5 each, and an empty bar
    // gives empty boxes without negative widths.
    const Case cases[] = {
        {95.0f, 25.0f, {5.0f, 0.0f, 42.5f, 25.0f}, {47.5f, 0.0f, 42.5f, 25.0f}},
        {10.0f, 25.0f, {1.0f, 0.0f, 4.0f, 25.0f}, {5.0f, 0.0f, 4.0f, 25.0f}},
        {0.0f, 0.0f, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases)
    {
        const auto boxes = FreqRangeMeter::labelBoxes(c.width, c.height);
        expectRect(boxes.left, c.left, "left");
        expectRect(boxes.right, c.right, "right");
    }
}

// Only rows above and below the labels' line are compared, so that no font decides the outcome.
TEST_F(MeterFixture, ItPaintsTheBandOverTheBar)
{
    const juce::Colour bar(FreqRangeMeter::backgroundColour);
    const juce::Colour band = themed.styles.colour(StyleColour::meterMask);
    struct Case
    {
        float left, right;
        juce::Colour atX[4]; // at x = 2, 20, 50, 90
    };
    // The first band covers 23.75 to 81.43, so of the four columns only x = 50 is inside. Equal
    // crossovers give a band of no width, which must leave even the middle of the bar uncovered.
    const Case cases[] = {
        {7000.0f, 14000.0f, {bar, bar, band, bar}},
        {5000.0f, 16000.0f, {band, band, band, band}},
        {9000.0f, 9000.0f, {bar, bar, bar, bar}},
    };
    // These columns keep clear of the band's edges, where a partly covered pixel would blend both
    // colours and match neither.
    const int columns[] = {2, 20, 50, 90};
    for (const auto& c : cases)
    {
        setCrossovers(c.left, c.right);
        const auto image = meter->createComponentSnapshot(meter->getLocalBounds(), false);
        for (int row : {1, 23})
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(image.getPixelAt(columns[i], row).getARGB(), c.atX[i].getARGB())
                    << c.left << "/" << c.right << " at (" << columns[i] << ", " << row << ")";
    }
}

TEST_F(MeterFixture, CrossoverChangesFromOtherThreadsAreCoalescedIntoOneRepaint)
{
    EXPECT_FALSE(meter->refreshIfChanged());
    auto automate = [this](const char* parameterId, float from)
    {
        for (int i = 0; i < 500; ++i)
            setParameter(processor.getAppState(), parameterId, from + 10.0f * static_cast<float>(i % 100));
    };
    std::thread audio(automate, id::deEsserLeftCrossover, 5000.0f);
    std::thread other(automate, id::deEsserRightCrossover, 9000.0f);
    audio.join();
    other.join();
    EXPECT_TRUE(meter->refreshIfChanged());
    EXPECT_FALSE(meter->refreshIfChanged());
}
