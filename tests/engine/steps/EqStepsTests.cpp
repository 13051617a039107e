/*
 * Checks three equaliser steps against one table of cases, so that a rule they share is written
 * once. Each case carries a factory, a tail length, a setter for the parameters and a static route
 * to the same filter; the fixture tests loop over the table, build a step on the fixture's state,
 * prepare it and feed it blocks. Whether a block comes back flagged as cleared is how the tests
 * see the silence gate. The remaining tests need no Processor: they call the static functions
 * directly, with empty buffers or to compare coefficients with the framework's.
 */
#include "engine/ParameterIds.h"
#include "engine/Processor.h"
#include "engine/steps/BellStep.h"
#include "engine/steps/HighShelfStep.h"
#include "engine/steps/LowCutFilterStep.h"
#include "support/RawParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace
{
using StepFactory = std::function<std::unique_ptr<AudioProcessingStep>(AppState&)>;

// One row per step. The settings in setParameters and filterStatically are written twice and must
// agree, since one test compares the two outputs; slope 1.0 in the first matches db24 in the
// second.
struct EqStepCase
{
    const char* name;
    StepFactory make;
    double tailSeconds;
    // Moves the step's parameters away from their defaults.
    std::function<void(AppState&)> setParameters;
    // The same settings through the display's static route.
    std::function<void(juce::AudioBuffer<float>&, double sampleRate)> filterStatically;
};

template <typename Step> StepFactory factory()
{
    return [](AppState& state) { return std::make_unique<Step>(state); };
}

const EqStepCase eqSteps[] = {
    {"low cut", factory<LowCutFilterStep>(), 0.3,
     [](AppState& s)
     {
         setRawParameter(s, ParameterIds::lowCutFrequency, 180.0f);
         setRawParameter(s, ParameterIds::lowCutSlope, 1.0f);
     },
     [](juce::AudioBuffer<float>& b, double rate) {
         LowCutFilterStep::processBuffer(b, {180.0f, LowCutSlope::db24, rate});
     }},
    {"bell", factory<BellStep>(), 0.35,
     [](AppState& s)
     {
         setRawParameter(s, ParameterIds::bellFrequency, 900.0f);
         setRawParameter(s, ParameterIds::bellGain, -4.5f);
         setRawParameter(s, ParameterIds::bellQ, 2.2f);
     },
     [](juce::AudioBuffer<float>& b, double rate)
     {
         // The display's own filter around the step's coefficient function.
         juce::dsp::IIR::Coefficients<float>::Ptr coefficients = new juce::dsp::IIR::Coefficients<float>();
         // The coefficient function takes a linear gain, not decibels: -4.5 dB becomes about
         // 0.596.
         BellStep::setPeakCoefficients(coefficients, 900.0f, juce::Decibels::decibelsToGain(-4.5f), 2.2f,
                                       rate);
         for (int ch = 0; ch < b.getNumChannels(); ++ch)
         {
             // A filter holds one channel's memory, so each channel gets its own; the coefficients
             // are shared.
             juce::dsp::IIR::Filter<float> filter(coefficients);
             auto* samples = b.getWritePointer(ch);
             for (int i = 0; i < b.getNumSamples(); ++i)
                 samples[i] = filter.processSample(samples[i]);
         }
     }},
    {"high shelf", factory<HighShelfStep>(), 0.2,
     [](AppState& s)
     {
         setRawParameter(s, ParameterIds::highShelfFrequency, 8000.0f);
         setRawParameter(s, ParameterIds::highShelfGain, 5.0f);
     },
     [](juce::AudioBuffer<float>& b, double rate) {
         HighShelfStep::processBuffer(b, {8000.0f, 5.0f, rate});
     }},
};

juce::AudioBuffer<float> impulse(int numSamples)
{
    juce::AudioBuffer<float> buffer(2, numSamples);
    buffer.clear();
    // The two channels differ in sign and size, so swapped or mixed channels would show in a
    // comparison.
    buffer.setSample(0, 0, 1.0f);
    buffer.setSample(1, 0, -0.5f);
    return buffer;
}

// A failed ASSERT here leaves only this helper, at the first differing sample; the calling test
// goes on to its next case. The sizes come from expected, so actual must be at least as large.
void expectSameSamples(const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected,
                       float tolerance)
{
    for (int ch = 0; ch < expected.getNumChannels(); ++ch)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            ASSERT_NEAR(actual.getSample(ch, i), expected.getSample(ch, i), tolerance)
                << "channel " << ch << " sample " << i;
}

struct EqStepsFixture : ::testing::Test
{
    Processor processor;
    AppState& state = processor.getAppState();
};
} // namespace

// Input held at the threshold (silent, yet enough to leave values in the filter memories) closes
// each gate after its tail; the next louder block is filtered whole as by a freshly prepared step.
TEST_F(EqStepsFixture, SilenceGateClosesAfterTheTailAndReopensFromZeroedMemories)
{
    constexpr double rate = 44100.0;
    constexpr int blockSize = 512;
    for (const auto& eq : eqSteps)
    {
        SCOPED_TRACE(eq.name);
        eq.setParameters(state);
        auto step = eq.make(state);
        step->prepare(stereoSpec(rate, blockSize));
        EXPECT_DOUBLE_EQ(step->getTailLengthSeconds(), eq.tailSeconds);

        // Example for the low cut: 0.3 s at 44100 Hz is 13230 samples, and (13230 + 511) / 512
        // rounds down to 26. Block 26 ends at sample 13312, the first block end at or past the
        // tail, and is itself expected back cleared.
        const int tailSamples = static_cast<int>(std::ceil(eq.tailSeconds * rate));
        const int closingBlock = (tailSamples + blockSize - 1) / blockSize;
        juce::AudioBuffer<float> block(2, blockSize);
        for (int b = 1; b <= closingBlock + 3; ++b)
        {
            // Taking the write pointer also drops the buffer's clear flag, so a flag seen after
            // processing was set by the step.
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill(block.getWritePointer(ch), 1e-12f, blockSize);
            step->processInPlace(block);
            ASSERT_EQ(block.hasBeenCleared(), b >= closingBlock) << "block " << b;
            if (b < closingBlock)
                continue;
            // Reads the samples themselves, so the flag alone is not enough; the default range
            // means that minimum and maximum are both 0.
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_EQ(juce::FloatVectorOperations::findMinAndMax(block.getReadPointer(ch), blockSize),
                          juce::Range<float>());
        }

        auto reopening = impulse(blockSize);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::add(reopening.getWritePointer(ch), 1e-12f, blockSize);
        // A copy, because both steps filter in place and must get identical input.
        auto expected = reopening;
        auto fresh = eq.make(state);
        fresh->prepare(stereoSpec(rate, blockSize));
        fresh->processInPlace(expected);
        step->processInPlace(reopening);
        EXPECT_FALSE(reopening.hasBeenCleared());
        // Zero tolerance, so even a tiny remainder in the old step's memories can show in the
        // decaying part of the response.
        expectSameSamples(reopening, expected, 0.0f);
    }
}

// Voice on the right channel alone, the left one silent: the gate listens to both, so the right
// channel is still filtered, not muted, long after the tail has passed.
TEST_F(EqStepsFixture, SignalOnOneChannelAloneKeepsTheGateOpen)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 480;
    for (const auto& eq : eqSteps)
    {
        SCOPED_TRACE(eq.name);
        eq.setParameters(state);
        auto step = eq.make(state);
        step->prepare(stereoSpec(rate, blockSize));
        juce::AudioBuffer<float> block(2, blockSize);
        for (int b = 0; b < 100; ++b) // a second, three times the longest tail
        {
            block.clear(0, 0, blockSize);
            for (int i = 0; i < blockSize; ++i)
                block.setSample(1, i,
                                0.5f * std::sin(juce::MathConstants<float>::twoPi * 1000.0f *
                                                static_cast<float>(b * blockSize + i) /
                                                static_cast<float>(rate)));
            step->processInPlace(block);
            ASSERT_FALSE(block.hasBeenCleared()) << "block " << b;
            // Even the bell, which cuts by up to 4.5 dB near 1 kHz, settles at no less than about
            // 0.5 * 0.596 = 0.298, well over the limit.
            ASSERT_GT(block.getMagnitude(1, 0, blockSize), 0.1f) << "block " << b;
            ASSERT_EQ(block.getMagnitude(0, 0, blockSize), 0.0f) << "block " << b;
        }
    }
}

// The display's static functions draw what a running step settles to once its parameters have
// glided to the same settings.
TEST_F(EqStepsFixture, StaticFunctionsMatchTheSettledStepsImpulseResponse)
{
    constexpr double rate = 48000.0;
    for (const auto& eq : eqSteps)
    {
        SCOPED_TRACE(eq.name);
        auto step = eq.make(state);
        // Prepared before the parameters move, so the step starts from the old values and has to
        // glide.
        step->prepare(stereoSpec(rate, 1000));
        eq.setParameters(state);
        juce::AudioBuffer<float> block(2, 1000);
        // 5000 silent samples outlast the glide yet leave the memories at zero, so the impulse
        // meets a step at rest. At about 0.104 s they also stay under the shortest tail, 0.2 s,
        // which keeps the gate open.
        for (int i = 0; i < 5; ++i)
        {
            block.clear();
            step->processInPlace(block);
        }

        auto running = impulse(1000);
        auto drawn = impulse(1000);
        step->processInPlace(running);
        eq.filterStatically(drawn, rate);
        EXPECT_GT(std::abs(drawn.getSample(0, 1)), 1e-4f); // the impulse was really filtered
        expectSameSamples(running, drawn, 1e-7f);          // the running filters snap tiny memories to zero
    }
}

TEST(EqStaticFunctions, EmptyBuffersAreLeftAlone)
{
    const struct
    {
        int channels, samples;
    } shapes[] = {{0, 64}, {2, 0}, {0, 0}};
    for (const auto& shape : shapes)
    {
        // One shape has samples but no channels, one has channels but no samples, one has neither;
        // the calls have to return and leave the shape as it was.
        juce::AudioBuffer<float> buffer(shape.channels, shape.samples);
        LowCutFilterStep::processBuffer(buffer, {100.0f, LowCutSlope::db48, 48000.0});
        HighShelfStep::processBuffer(buffer, {8000.0f, 6.0f, 48000.0});
        EXPECT_EQ(buffer.getNumChannels(), shape.channels);
        EXPECT_EQ(buffer.getNumSamples(), shape.samples);
    }
}

// The steps fill their coefficient sets from the array makers so that gliding never allocates;
// the values must be the framework's allocating makers' exactly.
TEST(EqStaticFunctions, CoefficientsEqualTheAllocatingMakers)
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    for (double rate : {44100.0, 48000.0, 96000.0})
        for (float frequency : {20.0f, 150.0f, 2000.0f, 5000.0f, 16000.0f})
            for (float gainDb : {-6.0f, -0.1f, 0.0f, 3.3f, 6.0f})
            {
                const float gain = juce::Decibels::decibelsToGain(gainDb);
                SCOPED_TRACE(testing::Message()
                             << rate << " Hz, " << frequency << " Hz, " << gainDb << " dB");
                for (float q : {0.1f, 0.7f, 3.0f})
                {
                    Coefficients::Ptr peak = new Coefficients();
                    BellStep::setPeakCoefficients(peak, frequency, gain, q, rate);
                    EXPECT_EQ(peak->coefficients,
                              Coefficients::makePeakFilter(rate, frequency, q, gain)->coefficients);
                }
                Coefficients shelf;
                HighShelfStep::setShelfCoefficients(shelf, frequency, gain, rate);
                // The step's function takes no Q; the comparison pins it to a Q of 1.
                EXPECT_EQ(shelf.coefficients,
                          Coefficients::makeHighShelf(rate, frequency, 1.0f, gain)->coefficients);
            }
}
