/*
 * Checks how a processing function becomes a drawn frequency response. FilterVisualizer runs the
 * function on a buffer, reads the magnitudes of its spectrum in one band per curve point and maps
 * the levels onto the component's height. The tests follow that path in order: point positions,
 * band reads, averaging, level mapping and painted pixels, then the sizes, transform orders and
 * rates it has to refuse.
 */
#include "tests/ui/visualizers/VisualizerTestSupport.h"
#include "ui/visualizers/FilterVisualizer.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace VisualizerTestSupport;

namespace
{
// Lowest and highest frequency in Hz, then lowest and highest level in dB. The 36 dB span puts 0
// dB at 16/36 of the height from the top.
constexpr std::array<float, 4> eqRange{20.0f, 20000.0f, -20.0f, 16.0f};
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

struct CurveFixture : ::testing::Test
{
    // An empty process function is allowed and leaves the signal untouched. Order 13 means 8192
    // samples, hence the 4096 bins used in the tests below.
    std::unique_ptr<FilterVisualizer> makeCurve(FilterVisualizer::ProcessFunction process, int width = 277,
                                                int order = 13)
    {
        auto curve = std::make_unique<FilterVisualizer>(themed.styles, juce::Colours::white, 2.0f, eqRange,
                                                        true, order, 44100.0, std::move(process));
        curve->setSize(width, 138);
        return curve;
    }

    static FilterVisualizer::ProcessFunction gain(float factor)
    {
        return [factor](juce::AudioBuffer<float>& b) { b.applyGain(factor); };
    }

    ThemedStyles themed;
};
} // namespace

TEST_F(CurveFixture, OnePointEveryThreePixelsLogarithmicallySpaced)
{
    const auto curve = makeCurve({});
    const auto points = curve->curvePoints(277, 22050.0f);
    ASSERT_EQ(points.size(), 92u);
    EXPECT_FLOAT_EQ(points[0].x, 0.0f);
    // 92 points leave 91 gaps, so the step is 277 / 91 = 3.04396 px rather than exactly 3, and the
    // last point lands on the right edge.
    EXPECT_NEAR(points[1].x - points[0].x, 3.0439560f, 1e-5);
    EXPECT_FLOAT_EQ(points.back().x, 277.0f);
    EXPECT_FLOAT_EQ(points[0].frequency, 20.0f);
    EXPECT_NEAR(points.back().frequency, 19999.99f, 0.005f);
    // Equal steps in x are equal ratios in frequency: the 91st root of 20000 / 20 is 1.0788648.
    EXPECT_NEAR(points[1].frequency / points[0].frequency, 1.0788648f, 1e-6);
}

// At 44.1 kHz the 4096 bins are 5.3833 Hz wide; each band reaches one step below the previous point.
TEST_F(CurveFixture, EachPointReadsTheBandBelowIt)
{
    struct Case
    {
        size_t point;
        float low, high;
        size_t reads;
    };
    // Point 45 lies at 608.90 Hz and its predecessor at 564.39 Hz; one more step down, 564.39 /
    // 1.0788648, gives the low edge of 523.13 Hz. Point 0 has no predecessor, so its band starts
    // one step below itself, at 20 / 1.0788648 = 18.538 Hz. The reads follow the width in bins:
    // 85.77 / 5.3833 = 15.9 makes 16.
    const Case cases[] = {
        {0, 18.538f, 20.0f, 1},
        {45, 523.13f, 608.90f, 16},
        {91, 17182.9f, 19999.99f, 524},
    };
    const auto points = makeCurve({})->curvePoints(277, 22050.0f);
    for (const auto& c : cases)
    {
        const auto& p = points[c.point];
        EXPECT_NEAR(p.low, c.low, 0.05f) << c.point;
        EXPECT_NEAR(p.high, c.high, 0.05f) << c.point;
        EXPECT_EQ(bandReadPositions(p.high, p.low, 22050.0f, 4096).size(), c.reads) << c.point;
    }
    // Point 0 reads once, between bins 3 and 4.
    const auto first = bandReadPositions(points[0].high, points[0].low, 22050.0f, 4096);
    // The single read sits in the middle of the band: 18.538 Hz is bin 3.4436 and 20 Hz is bin
    // 3.7152, with 3.5794 halfway between.
    EXPECT_NEAR(first[0], 3.5794f, 1e-4);

    // Each magnitude equals its own bin number, so the average gives back the position that was
    // read. A result of 3.5794 rather than 3 or 4 proves that neighbouring bins are interpolated.
    std::vector<float> rising(4097);
    for (size_t k = 0; k < rising.size(); ++k)
        rising[k] = static_cast<float>(k);
    EXPECT_NEAR(averageMagnitudeInBand(rising, points[0].high, points[0].low, 22050.0f, 4096), 3.5794f, 1e-4);
}

// Arguments no spectrum of the curve produces, but that must neither divide by zero, read outside
// the magnitudes nor loop for ever.
TEST_F(CurveFixture, AverageMagnitudeCopesWithBandsItCannotRead)
{
    // 4096 bins need 4097 magnitudes, because both 0 Hz and the Nyquist frequency have an entry.
    const std::vector<float> half(4097, 0.5f);
    const std::vector<float> short10(10, 0.5f);
    const std::vector<float> nans(4097, notANumber);
    struct Case
    {
        const char* what;
        // Held by reference, so the vectors have to be declared before the table and outlive it.
        const std::vector<float>& magnitudes;
        float high, low, nyquist;
        int bins;
        float expected;
    };
    // Where nothing can be read the answer is 1e-12, not 0, which keeps its level finite at -240
    // dB. With ten magnitudes, 500 Hz falls near bin 93 and has no data, while 30 to 40 Hz spans
    // bins 5.6 to 7.4 and does.
    const Case cases[] = {
        {"no bins", half, 600.0f, 500.0f, 22050.0f, 0, 1e-12f},
        {"nyquist 0", half, 600.0f, 500.0f, 0.0f, 4096, 1e-12f},
        {"nyquist NaN", half, 600.0f, 500.0f, notANumber, 4096, 1e-12f},
        {"band edge NaN", half, notANumber, 500.0f, 22050.0f, 4096, 1e-12f},
        {"band far above nyquist", half, 3.0e12f, 500.0f, 22050.0f, 4096, 0.5f},
        {"fewer magnitudes than bins, band beyond them", short10, 600.0f, 500.0f, 22050.0f, 4096, 1e-12f},
        {"fewer magnitudes than bins, band within them", short10, 40.0f, 30.0f, 22050.0f, 4096, 0.5f},
        {"NaN magnitudes", nans, 600.0f, 500.0f, 22050.0f, 4096, 1e-12f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(averageMagnitudeInBand(c.magnitudes, c.high, c.low, c.nyquist, c.bins), c.expected)
            << c.what;
}

TEST_F(CurveFixture, LevelsMapOntoTheRangeAndBeyondItOntoTheEdges)
{
    struct Case
    {
        const char* what;
        FilterVisualizer::ProcessFunction process;
        float y;
    };
    // The expected height is 138 * (16 - dB) / 36, limited to the component. A gain of 2 is 6.0206
    // dB and gives 38.25 px; +20 dB would lie above the top and is held at 0, and -40 dB is held
    // at 138.
    const Case cases[] = {
        {"untouched: 0 dB", {}, 138.0f * 16.0f / 36.0f},
        {"+6 dB", gain(2.0f), 138.0f * (16.0f - 6.0206f) / 36.0f},
        {"+20 dB: the top", gain(10.0f), 0.0f},
        {"-40 dB: the bottom", gain(0.01f), 138.0f},
        {"silence: the bottom", gain(0.0f), 138.0f},
        {"NaN: the bottom",
         [](juce::AudioBuffer<float>& b)
         { juce::FloatVectorOperations::fill(b.getWritePointer(0), notANumber, b.getNumSamples()); },
         138.0f},
    };
    for (const auto& c : cases)
    {
        const auto curve = makeCurve(c.process);
        const auto points = pathPoints(curve->getCurvePath());
        ASSERT_EQ(points.size(), 92u) << c.what;
        // A plain gain acts alike on all frequencies, so the whole curve has to be one horizontal
        // line.
        for (const auto& p : points)
            ASSERT_NEAR(p.y, c.y, 1e-3) << c.what << " at x " << p.x;

        // The line is drawn: in every column its brightest pixel lies on it.
        const auto image = curve->createComponentSnapshot(curve->getLocalBounds(), false);
        for (int x : {1, 100, 275})
        {
            int brightest = 0;
            for (int y = 1; y < 138; ++y)
                if (image.getPixelAt(x, y).getAlpha() > image.getPixelAt(x, brightest).getAlpha())
                    brightest = y;
            // Without this check a fully transparent column would leave brightest at 0 and pass
            // for a line along the top edge.
            EXPECT_GT(image.getPixelAt(x, brightest).getAlpha(), 128) << c.what << " at x " << x;
            // Pixel rows are compared by their centres, which run from 0.5 to 137.5, so a line on
            // the very edge is expected at the nearest centre. At 0 dB the line at 61.33 belongs
            // to row 61, centre 61.5.
            EXPECT_NEAR(brightest + 0.5f, juce::jlimit(0.5f, 137.5f, c.y), 1.5f) << c.what << " at x " << x;
        }
    }
    EXPECT_NEAR(138.0f * 16.0f / 36.0f, 61.333f, 1e-3);
}

TEST_F(CurveFixture, TooNarrowOrWithoutAUsableTransformItDrawsNothing)
{
    struct Case
    {
        int width, order;
        size_t points;
    };
    // A curve needs two points: 5 / 3 gives one and draws nothing, 6 / 3 gives two. Order 31 would
    // ask for 2^31 samples, more than an int can hold.
    const Case cases[] = {
        {0, 13, 0}, {1, 13, 0}, {3, 13, 0}, {5, 13, 0}, {6, 13, 2}, {277, 0, 0}, {277, -1, 0}, {277, 31, 0},
    };
    for (const auto& c : cases)
    {
        const auto curve = makeCurve({}, c.width, c.order);
        const auto points = pathPoints(curve->getCurvePath());
        EXPECT_EQ(points.size(), c.points) << c.width << " px, order " << c.order;
        EXPECT_TRUE(allFinite(points));
        // Painting an empty curve is harmless.
        juce::Image image(juce::Image::ARGB, juce::jmax(c.width, 1), 138, true);
        juce::Graphics g(image);
        // Painted directly rather than through a snapshot, because a component of width 0 has no
        // area to take one of.
        curve->paintEntireComponent(g, false);
    }
}

TEST_F(CurveFixture, OnlyAFinitePositiveRateReplacesTheRate)
{
    const auto curve = makeCurve({});
    const double rejected[] = {0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity()};
    // One curve takes all the rejected rates in turn, so the 44100 it was built with has to
    // survive each of them.
    for (const double rate : rejected)
    {
        curve->setSampleRate(rate);
        EXPECT_EQ(curve->getSampleRate(), 44100.0) << rate;
    }
    curve->setSampleRate(96000.0);
    EXPECT_EQ(curve->getSampleRate(), 96000.0);
}
