#include "tests/ui/visualizers/VisualizerTestSupport.h"
#include "ui/visualizers/SpectrumVisualizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace VisualizerTestSupport;

namespace
{
// The main panel's range; its -100 dB bottom is not meant to reach the display.
constexpr std::array<float, 4> panelRange{20.0f, 20000.0f, -100.0f, 0.0f};
// An update this long after the previous one forgets the old magnitudes entirely.
constexpr float forgetAll = 1.0e9f;

struct SpectrumFixture : ::testing::Test
{
    std::unique_ptr<SpectrumVisualizer> makeDisplay(const SampleRingBuffer& source)
    {
        auto display = std::make_unique<SpectrumVisualizer>(themed.styles, source, juce::Colour(0xff40496fu),
                                                            2.0f, panelRange);
        display->setSize(277, 138);
        return display;
    }

    // The drawn bins: the path without its start, its rise at the left edge and its last corner.
    static std::vector<juce::Point<float>> drawnBins(const SpectrumVisualizer& display)
    {
        auto points = pathPoints(display.getPath());
        return {points.begin() + 2, points.end() - 1};
    }

    static float axisX(float hertz) { return 277.0f * std::log(hertz / 20.0f) / std::log(1000.0f); }

    ThemedStyles themed;
    SampleRingBuffer ring{2048};
};
} // namespace

TEST_F(SpectrumFixture, DrawsEveryBinBetween20HzAnd20kHz)
{
    struct Case
    {
        float rate;
        size_t bins;
        float firstHz, lastHz;
    };
    const Case cases[] = {
        {44100.0f, 928, 21.533203f, 19982.812f},
        {48000.0f, 853, 23.4375f, 19992.188f},
        {96000.0f, 426, 46.875f, 19968.75f},
    };
    for (const auto& c : cases)
    {
        ring.sampleRate = c.rate;
        auto display = makeDisplay(ring);
        display->update(30.0f);
        const auto bins = drawnBins(*display);
        ASSERT_EQ(bins.size(), c.bins) << c.rate;
        EXPECT_NEAR(bins.front().x, axisX(c.firstHz), 1e-3) << c.rate;
        EXPECT_NEAR(bins.back().x, axisX(c.lastHz), 1e-3) << c.rate;
        // Silence lies on the bottom edge, and the shape rises there straight from the left corner.
        const auto points = pathPoints(display->getPath());
        EXPECT_EQ(points[0], juce::Point<float>(0.0f, 138.0f));
        EXPECT_EQ(points[1], juce::Point<float>(0.0f, 138.0f));
        EXPECT_EQ(points.back(), juce::Point<float>(277.0f, 138.0f));
    }
}

TEST_F(SpectrumFixture, SmoothingIsFasterTowardsHighFrequenciesAndForFastRises)
{
    struct Case
    {
        float hertz, rise, keeps;
    };
    const Case cases[] = {
        {20.0f, 0.0f, 0.81873f},      {5.0f, 0.0f, 0.81873f},     {20000.0f, 0.0f, 0.71653f},
        {40000.0f, 0.0f, 0.71653f},   {632.456f, 0.0f, 0.77880f}, {20.0f, 5.001f, 0.67032f},
        {20000.0f, 600.0f, 0.51342f}, {20.0f, 5.0f, 0.81873f},    {20.0f, -500.0f, 0.81873f},
    };
    auto display = makeDisplay(ring);
    for (const auto& c : cases)
        EXPECT_NEAR(display->smoothingFactor(c.hertz, c.rise, 30.0f), c.keeps, 1e-5)
            << c.hertz << " Hz, rise " << c.rise;
}

TEST_F(SpectrumFixture, AnUpdateBlendsTheNewMagnitudesInByTheirFactor)
{
    // Bin 100 rises by far more than 5, bin 600 by less.
    auto tones = binTone(100, 0.5f);
    tones.addFrom(0, 0, binTone(600, 4.0f / 1024.0f), 0, 0, 2048);
    ring.push(tones);
    auto reference = makeDisplay(ring);
    reference->update(forgetAll);
    auto display = makeDisplay(ring);
    display->update(30.0f);

    const auto binHz = [](int k) { return static_cast<float>(k) * 44100.0f / 2048.0f; };
    const auto fresh = reference->getSmoothedMagnitudes();
    const auto smoothed = display->getSmoothedMagnitudes();
    ASSERT_GT(fresh[100], 500.0f);
    ASSERT_LT(fresh[600], 5.0f);
    EXPECT_NEAR(smoothed[100] / fresh[100], 1.0f - display->smoothingFactor(binHz(100), 1000.0f, 30.0f),
                1e-5);
    EXPECT_NEAR(smoothed[600] / fresh[600], 1.0f - display->smoothingFactor(binHz(600), 0.0f, 30.0f), 1e-5);

    // A fall keeps the full time constant.
    ring.clear();
    reference->update(30.0f);
    EXPECT_NEAR(reference->getSmoothedMagnitudes()[100] / fresh[100],
                display->smoothingFactor(binHz(100), 0.0f, 30.0f), 1e-5);
}

TEST_F(SpectrumFixture, ATornReadLeavesTheDisplayAsItWasButTakesTheRate)
{
    ring.push(binTone(100, 0.5f));
    auto display = makeDisplay(ring);
    display->update(30.0f);
    const auto magnitudes = display->getSmoothedMagnitudes();
    const juce::Path path = display->getPath();

    ring.push(binTone(300, 0.5f));
    ring.sequence.fetch_add(1); // a write in progress
    ring.sampleRate = 96000.0f;
    display->update(30.0f);
    EXPECT_EQ(display->getSmoothedMagnitudes(), magnitudes);
    EXPECT_TRUE(display->getPath() == path);
    EXPECT_EQ(display->getSampleRate(), 96000.0f);

    ring.sequence.fetch_add(1);
    display->update(30.0f);
    EXPECT_NE(display->getSmoothedMagnitudes(), magnitudes);
}

// The display runs from -50 dB to 0 dB whatever bottom the panel asks for.
TEST_F(SpectrumFixture, TheBottomIsMinus50Decibels)
{
    struct Case
    {
        float amplitude;
        float y;
    };
    // A cosine of amplitude a at a bin's centre shows at 20 log10(2a) dB.
    const Case cases[] = {
        {0.5f, 0.0f},      // 0 dB: the top
        {0.05f, 55.2f},    // -20 dB: three fifths of the way up
        {1.0e-4f, 138.0f}, // -74 dB: on the bottom edge, not a quarter of the way up
    };
    for (const auto& c : cases)
    {
        ring.push(binTone(100, c.amplitude));
        auto display = makeDisplay(ring);
        display->update(forgetAll);
        const auto peak = drawnBins(*display)[99];
        EXPECT_NEAR(peak.y, c.y, 0.01) << c.amplitude;

        // The shape is filled below the outline and empty above it.
        const auto image = display->createComponentSnapshot(display->getLocalBounds(), false);
        const int x = juce::roundToInt(peak.x);
        if (c.y < 130.0f)
        {
            EXPECT_EQ(image.getPixelAt(x, juce::roundToInt((c.y + 138.0f) / 2.0f)).getARGB(), 0xff40496fu);
        }
        if (c.y > 10.0f)
        {
            EXPECT_EQ(image.getPixelAt(x, juce::roundToInt(c.y / 2.0f)).getAlpha(), 0);
        }
    }
}

TEST_F(SpectrumFixture, NonFiniteSamplesDoNotStick)
{
    const float cases[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           // finite, but the transform overflows
                           3.0e38f};
    for (const float bad : cases)
    {
        ring.push(binTone(100, 0.5f));
        auto display = makeDisplay(ring);
        display->update(30.0f);

        juce::AudioBuffer<float> block(1, 256);
        for (int i = 0; i < 256; ++i)
            block.setSample(0, i, bad);
        ring.push(block);
        display->update(30.0f);
        for (float m : display->getSmoothedMagnitudes())
            ASSERT_TRUE(std::isfinite(m)) << bad;
        EXPECT_TRUE(allFinite(pathPoints(display->getPath()))) << bad;

        ring.push(binTone(100, 0.5f));
        display->update(30.0f);
        EXPECT_GT(display->getSmoothedMagnitudes()[100], 100.0f) << bad;
        EXPECT_TRUE(allFinite(pathPoints(display->getPath()))) << bad;
    }
}

// The transform takes exactly 2048 samples; a history of another length is never copied into it.
TEST_F(SpectrumFixture, AHistoryOfAnotherLengthIsNotRead)
{
    const int sizes[] = {0, 1, 2047, 2049, 8192};
    for (const int size : sizes)
    {
        SampleRingBuffer other(size);
        if (size > 0)
            other.push(binTone(100, 0.5f, size));
        auto display = makeDisplay(other);
        display->update(30.0f);
        for (float m : display->getSmoothedMagnitudes())
            ASSERT_EQ(m, 0.0f) << size;
    }
}
