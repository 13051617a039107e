/*
 * Checks a bell filter step by the gain measured on tones and by the coefficients it holds after
 * each block. Values written to the shared state before prepare are the starting point, while a
 * value written afterwards starts a glide. The glide tests follow that through the coefficients
 * and the count of their recomputations, with JUCE's own peak filter as the reference.
 */
#include "engine/ParameterIds.h"
#include "engine/Processor.h"
#include "engine/steps/BellStep.h"
#include "support/RawParameters.h"
#include "support/ToneResponse.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct BellFixture : ::testing::Test
{
    // Declaration order matters: the state is obtained from the processor and the step is built on
    // the state, so the processor must be constructed first and destroyed last.
    Processor processor;
    AppState& state = processor.getAppState();
    BellStep step{state};

    void setUp(float frequency, float gainDb, float q)
    {
        setRawParameter(state, ParameterIds::bellFrequency, frequency);
        setRawParameter(state, ParameterIds::bellGain, gainDb);
        setRawParameter(state, ParameterIds::bellQ, q);
    }

    void runSilentBlock(juce::AudioBuffer<float>& block)
    {
        block.clear();
        block.setSample(0, 0, 1e-3f); // keeps the silence gate open
        step.processInPlace(block);
    }
};

void expectCoefficientsNear(const juce::dsp::IIR::Coefficients<float>& actual,
                            const juce::dsp::IIR::Coefficients<float>& expected, float tolerance)
{
    ASSERT_EQ(actual.coefficients.size(), expected.coefficients.size());
    for (int i = 0; i < expected.coefficients.size(); ++i)
        EXPECT_NEAR(actual.coefficients[i], expected.coefficients[i], tolerance) << "coefficient " << i;
}
} // namespace

TEST_F(BellFixture, MeasuredGainPeaksAtTheBellFrequencyAndFadesAway)
{
    // 2520 Hz is 1.26 times the bell frequency: there a Q of 3 has lost most of the 6 dB while a Q
    // of 0.1 still gives 5.9 dB, which tells the widths apart.
    const struct
    {
        float gainDb, q;
        double probe, expectedDb, tolerance;
    } rows[] = {
        {6.0f, 0.7f, 2000.0, 6.0, 0.05}, {6.0f, 0.7f, 20.0, 0.0, 0.05},  {-6.0f, 0.7f, 2000.0, -6.0, 0.05},
        {-6.0f, 3.0f, 20.0, 0.0, 0.05},  {6.0f, 3.0f, 2520.0, 1.7, 0.5}, {6.0f, 0.1f, 2520.0, 5.9, 0.1},
        {0.0f, 0.7f, 2000.0, 0.0, 1e-4},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.gainDb << " dB, Q " << row.q << " at " << row.probe << " Hz");
        setUp(2000.0f, row.gainDb, row.q);
        step.prepare(stereoSpec(44100.0));
        const double measured = measureToneGainDb(
            [this](juce::AudioBuffer<float>& b) { step.processInPlace(b); }, 44100.0, row.probe);
        EXPECT_NEAR(measured, row.expectedDb, row.tolerance);
    }
}

// 2205 samples of ramp at 44.1 kHz in 32-sample sub-blocks: 69 recomputations, each at the value
// reached at its sub-block's end, then none at rest.
TEST_F(BellFixture, ParameterChangesGlideInSubBlocksAndRestWithoutRecomputing)
{
    // 1088 / 2205 is 0.493, which puts the frequency near 2815 Hz and the gain factor near 1.491.
    // A gain gliding in decibels would stand near 1.406 instead.
    const struct
    {
        const char* id;
        float from, to;
        float frequencyAt34, gainAt34; // after 34 sub-blocks, 1088 of 2205 samples
    } rows[] = {
        // Frequencies glide geometrically, gains linearly as factors (not in dB).
        {ParameterIds::bellFrequency, 2000.0f, 4000.0f, 2000.0f * std::pow(2.0f, 1088.0f / 2205.0f), 1.0f},
        {ParameterIds::bellGain, 0.0f, 6.0f, 2000.0f, 1.0f + (1.9952624f - 1.0f) * 1088.0f / 2205.0f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.id);
        setUp(2000.0f, 0.0f, 0.7f);
        setRawParameter(state, row.id, row.from);
        step.prepare(stereoSpec(44100.0, 32));
        const int updatesBefore = step.getCoefficientUpdates();
        setRawParameter(state, row.id, row.to);

        juce::AudioBuffer<float> block(2, 32);
        auto previous = step.getCoefficients();
        for (int subBlock = 1; subBlock <= 100; ++subBlock)
        {
            runSilentBlock(block);
            const bool changed = step.getCoefficients().coefficients != previous.coefficients;
            // Sub-block 69 holds the last 29 samples of the ramp (68 * 32 = 2176), so it still
            // changes the set and sub-block 70 must not. The frequency row shows up here even at 0
            // dB, because its poles and zeros move together while cancelling.
            EXPECT_EQ(changed, subBlock <= 69) << "sub-block " << subBlock;
            previous = step.getCoefficients();
            if (subBlock == 34)
            {
                auto expected = juce::dsp::IIR::Coefficients<float>::makePeakFilter(
                    44100.0, row.frequencyAt34, 0.7f, row.gainAt34);
                expectCoefficientsNear(step.getCoefficients(), *expected, 2e-4f);
            }
        }
        EXPECT_EQ(step.getCoefficientUpdates() - updatesBefore, 69);
        auto target = juce::dsp::IIR::Coefficients<float>::makePeakFilter(
            44100.0, state.parameters.getRawParameterValue(ParameterIds::bellFrequency)->load(), 0.7f,
            juce::Decibels::decibelsToGain(
                state.parameters.getRawParameterValue(ParameterIds::bellGain)->load()));
        // Zero tolerance: at rest the set must equal one computed from the target itself, with no
        // remainder of the glide.
        expectCoefficientsNear(step.getCoefficients(), *target, 0.0f);
    }
}

TEST_F(BellFixture, GlideStartsOnTheSubBlockGridOfEachBlock)
{
    // A block of 100 samples is walked as 32 + 32 + 32 + 4: four recomputations while ramping.
    setUp(2000.0f, 0.0f, 0.7f);
    step.prepare(stereoSpec(44100.0, 100));
    setRawParameter(state, ParameterIds::bellFrequency, 3000.0f);
    juce::AudioBuffer<float> block(2, 100);
    runSilentBlock(block);
    EXPECT_EQ(step.getCoefficientUpdates(), 4);
}

TEST_F(BellFixture, MovesWhileTheGateIsClosedGlideFromWhereTheSmoothersStopped)
{
    setUp(2000.0f, 6.0f, 0.7f);
    step.prepare(stereoSpec(44100.0, 512));
    juce::AudioBuffer<float> block(2, 512);
    for (int i = 0; i < 40; ++i)
    {
        block.clear();
        step.processInPlace(block);
    }
    // JUCE drops this flag when a write pointer is taken, so finding it set shows that the step
    // wrote nothing into the silent block.
    ASSERT_TRUE(block.hasBeenCleared());
    setRawParameter(state, ParameterIds::bellFrequency, 4000.0f);
    // 5120 samples are more than two full glides, so smoothers running behind the closed gate
    // would already have arrived at 4000 Hz.
    for (int i = 0; i < 10; ++i)
    {
        block.clear();
        step.processInPlace(block);
    }
    EXPECT_EQ(step.getCoefficientUpdates(), 0);

    block.clear();
    block.setSample(0, 0, 1.0f);
    step.processInPlace(block);
    // 512 / 32 gives 16 updates, and 512 / 2205 of an octave above 2000 Hz is about 2349 Hz.
    EXPECT_EQ(step.getCoefficientUpdates(), 16);
    auto expected = juce::dsp::IIR::Coefficients<float>::makePeakFilter(
        44100.0, 2000.0f * std::pow(2.0f, 512.0f / 2205.0f), 0.7f, 1.9952624f);
    expectCoefficientsNear(step.getCoefficients(), *expected, 2e-4f);
}
