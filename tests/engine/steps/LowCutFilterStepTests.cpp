/*
 * Tests the low cut's four filter stages, which are brought in by weight as a slope value moves
 * from 0 to 2. The static table functions are checked against fixed numbers; other tests then use
 * them to compute what a running step's weights and resonances should be. Settings made before
 * prepare apply at once, settings made after it glide, and the tests rely on that difference. The
 * rest measure the response with tones, compare whole runs with different slope histories, and
 * follow an impulse into silence.
 */
#include "engine/ParameterIds.h"
#include "engine/Processor.h"
#include "engine/steps/LowCutFilterStep.h"
#include "support/RawParameters.h"
#include "support/ToneResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using StageValues = LowCutFilterStep::StageValues;

void expectStageValues(const StageValues& actual, const StageValues& expected, float tolerance)
{
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "stage " << i;
}

struct LowCutFixture : ::testing::Test
{
    Processor processor;
    AppState& state = processor.getAppState();
    LowCutFilterStep step{state};

    // Not the framework's SetUp: tests call it themselves, before prepare, so the step starts on
    // these values without a glide.
    void setUp(float frequency, float slopeIndex)
    {
        setRawParameter(state, ParameterIds::lowCutFrequency, frequency);
        setRawParameter(state, ParameterIds::lowCutSlope, slopeIndex);
    }

    double gainDb(double frequency)
    {
        return measureToneGainDb([this](juce::AudioBuffer<float>& b) { step.processInPlace(b); }, 48000.0,
                                 frequency);
    }
};
} // namespace

TEST(LowCutFilterStepTables, WeightsAndResonancesFollowTheSlopeValue)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row
    {
        float slope;
        StageValues weights, resonances;
    };
    // Between whole slopes both sets are interpolated linearly: at 1.5 the third resonance is
    // halfway from 0.7 to 0.60534, which is 0.65267. A slope of 0.0005 counts as 0, while 1.9995
    // is not rounded up. Above 2 the value is held at 2; NaN keeps one stage, with a resonance of
    // 0.7 instead of 0.9.
    const Row rows[] = {
        {0.0f, {1, 0, 0, 0}, {0.9f, 0.7f, 0.7f, 0.7f}},
        {0.0005f, {1, 0, 0, 0}, {0.9f, 0.7f, 0.7f, 0.7f}},
        {0.5f, {1, 0.5f, 0, 0}, {0.828f, 0.692f, 0.7f, 0.7f}},
        {1.0f, {1, 1, 0, 0}, {0.756f, 0.684f, 0.7f, 0.7f}},
        {1.5f, {1, 1, 0.5f, 0.5f}, {0.74439f, 0.67653f, 0.65267f, 0.62081f}},
        {1.9995f, {1, 1, 0.9995f, 0.9995f}, {0.73279f, 0.66907f, 0.60539f, 0.54170f}},
        {2.0f, {1, 1, 1, 1}, {0.73278f, 0.66906f, 0.60534f, 0.54162f}},
        {3.0f, {1, 1, 1, 1}, {0.73278f, 0.66906f, 0.60534f, 0.54162f}},
        {nan, {1, 0, 0, 0}, {0.7f, 0.7f, 0.7f, 0.7f}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.slope);
        // Values no row expects, so an entry the function leaves unwritten is caught.
        StageValues weights{-1, -1, -1, -1};
        LowCutFilterStep::computeStageWeights(weights, row.slope);
        expectStageValues(weights, row.weights, 1e-6f);
        expectStageValues(
            LowCutFilterStep::computeStageResonances(LowCutFilterStep::baseResonance, row.slope),
            row.resonances, 1e-5f);
    }
}

TEST_F(LowCutFixture, SlopeChoiceMapsToAnIndexAndAnythingElseToTwelveDb)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        // Fractions are cut off, 1.7 to 1. Out of range falls back to 0, so 3.0 gives 12 dB here
        // although the table functions treat a slope of 3 as 2.
        float raw;
        float slope;
    } rows[] = {{0.0f, 0}, {1.0f, 1}, {1.7f, 1}, {2.0f, 2}, {2.9f, 2}, {3.0f, 0}, {-1.0f, 0}, {nan, 0}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.raw);
        setUp(100.0f, row.raw);
        step.prepare(stereoSpec(48000.0));
        StageValues expected{};
        LowCutFilterStep::computeStageWeights(expected, row.slope);
        expectStageValues(step.getStageWeights(), expected, 0.0f);
        expectStageValues(
            step.getStageResonances(),
            LowCutFilterStep::computeStageResonances(LowCutFilterStep::baseResonance, row.slope), 0.0f);
    }
}

TEST_F(LowCutFixture, EachSlopeApproachesItsDecibelsPerOctaveAndPassesOneKilohertzFlat)
{
    const struct
    {
        float index;
        double dbPerOctave;
    } rows[] = {{0, 12.0}, {1, 24.0}, {2, 48.0}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.dbPerOctave);
        setUp(100.0f, row.index);
        step.prepare(stereoSpec(48000.0));
        // Both tones lie two octaves or more below the 100 Hz corner, where the curve is near its
        // final steepness; the allowed 5 percent is 0.6 dB at 12 dB per octave and 2.4 dB at 48.
        const double octave = gainDb(25.0) - gainDb(12.5);
        EXPECT_NEAR(octave, row.dbPerOctave, row.dbPerOctave * 0.05);
        EXPECT_LT(gainDb(50.0), -row.dbPerOctave * 0.75);
        EXPECT_NEAR(gainDb(1000.0), 0.0, 0.15);
    }
}

TEST_F(LowCutFixture, SlopeGlidesFromTwelveToFortyEightDbOverTheRampInSubBlocks)
{
    setUp(100.0f, 0.0f);
    step.prepare(stereoSpec(48000.0, 600));
    // Changed after prepare, so it is a new target for the ramp and not the starting value.
    setRawParameter(state, ParameterIds::lowCutSlope, 2.0f);

    // 2400 samples of ramp at 48 kHz, walked in blocks of 600: the slope value after each block.
    const float slopeAfterBlock[] = {0.5f, 1.0f, 1.5f, 2.0f, 2.0f};
    juce::AudioBuffer<float> block(2, 600);
    // A block of 600 is a quarter of the ramp, so the slope rises by 0.5 each time; the repeated
    // 2.0 checks that it then stays there.
    for (float slope : slopeAfterBlock)
    {
        SCOPED_TRACE(slope);
        for (int i = 0; i < block.getNumSamples(); ++i)
            block.setSample(0, i, std::sin(0.1f * static_cast<float>(i)));
        step.processInPlace(block);
        StageValues weights{};
        LowCutFilterStep::computeStageWeights(weights, slope);
        expectStageValues(step.getStageWeights(), weights, 1e-4f);
        expectStageValues(step.getStageResonances(),
                          LowCutFilterStep::computeStageResonances(LowCutFilterStep::baseResonance, slope),
                          1e-4f);
        EXPECT_FLOAT_EQ(step.getCutoffFrequency(), 100.0f);
    }
}

namespace
{
// A 100 Hz sine through a 50 Hz low cut, with the slope choice changed at the given samples.
std::vector<float> runWithSlopeChanges(float startSlope, std::vector<std::pair<int, float>> changes)
{
    // Each run has a processor and step of its own, so runs share no filter memory or parameters.
    Processor processor;
    AppState& state = processor.getAppState();
    LowCutFilterStep step{state};
    setRawParameter(state, ParameterIds::lowCutFrequency, 50.0f);
    setRawParameter(state, ParameterIds::lowCutSlope, startSlope);
    constexpr int blockSize = 512;
    step.prepare(stereoSpec(48000.0, blockSize));

    std::vector<float> output;
    juce::AudioBuffer<float> block(2, blockSize);
    for (int start = 0; start < 94 * blockSize; start += blockSize)
    {
        // A change whose sample is not the start of a block, a multiple of 512, is never applied.
        for (const auto& change : changes)
            if (change.first == start)
                setRawParameter(state, ParameterIds::lowCutSlope, change.second);
        // The phase comes from the sample count over the whole run, so the sine continues unbroken
        // across blocks.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                block.setSample(ch, i,
                                0.25f * std::sin(juce::MathConstants<float>::twoPi * 100.0f *
                                                 static_cast<float>(start + i) / 48000.0f));
        step.processInPlace(block);
        output.insert(output.end(), block.getReadPointer(0), block.getReadPointer(0) + blockSize);
    }
    return output;
}
} // namespace

// Stages faded out keep filtering their copy, so when the slope rises again they come in settled:
// what the glide sounds like cannot depend on whether those stages were heard a while ago.
TEST(LowCutFilterStepGlide, StagesAtWeightZeroKeepFollowingTheSignal)
{
    // Being constexpr, it can be used in the lambda below without a capture. It is a multiple of
    // 512, as runWithSlopeChanges needs.
    constexpr int glideStart = 47 * 512;
    const auto neverHeard = runWithSlopeChanges(0.0f, {{glideStart, 2.0f}});
    // The second run fades its extra stages out from sample 5120, which leaves 18944 samples,
    // about 0.39 s, before both runs glide to slope 2.
    const auto heardEarlier = runWithSlopeChanges(2.0f, {{10 * 512, 0.0f}, {glideStart, 2.0f}});

    const auto largestDifference = [](const std::vector<float>& a, const std::vector<float>& b)
    {
        float largest = 0.0f;
        // 4800 samples cover the 2400 of the ramp and as many after it.
        for (size_t i = glideStart; i < glideStart + 4800; ++i)
            largest = std::max(largest, std::abs(a[i] - b[i]));
        return largest;
    };
    EXPECT_LT(largestDifference(neverHeard, heardEarlier), 1e-5f);
    // The glide itself is heard: the output leaves the 12 dB curve.
    EXPECT_GT(largestDifference(neverHeard, runWithSlopeChanges(0.0f, {})), 1e-2f);
}

// Tiny values left in the filter memories are flushed, so an impulse followed by silence dies away
// to exact zeros within a few periods of the corner, long before the silence gate closes (0.3 s).
TEST_F(LowCutFixture, ImpulseDiesAwayToExactZerosBeforeTheGateCloses)
{
    for (const float slopeIndex : {0.0f, 1.0f, 2.0f})
    {
        SCOPED_TRACE(slopeIndex);
        setUp(100.0f, slopeIndex);
        step.prepare(stereoSpec(48000.0, 480));
        juce::ScopedNoDenormals noDenormals; // as on the audio thread
        juce::AudioBuffer<float> block(2, 480);
        for (int b = 0; b < 25; ++b) // 0.25 s
        {
            block.clear();
            if (b == 0)
            {
                block.setSample(0, 0, 1.0f);
                block.setSample(1, 0, -1.0f);
            }
            step.processInPlace(block);
            // The clear() above sets the flag, so past the first block the step must have taken
            // write access for it to be unset here.
            ASSERT_FALSE(block.hasBeenCleared()) << "the gate closed early, at block " << b;
            if (b < 10) // 0.1 s
                continue;
            for (int ch = 0; ch < 2; ++ch)
                ASSERT_EQ(block.getMagnitude(ch, 0, 480), 0.0f) << "block " << b << ", channel " << ch;
        }
    }
}
