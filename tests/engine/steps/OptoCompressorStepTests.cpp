#include "engine/ParameterIds.h"
#include "engine/Processor.h"
#include "engine/steps/OptoCompressorStep.h"
#include "support/SetParameter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

class OptoCompressorStepTest : public testing::Test
{
protected:
    void SetUp() override { step.prepare({sampleRate, blockSize, 2}); }

    void set(const char* id, float value) { setParameter(state, id, value); }

    // Runs blocks of a constant value per channel and returns every output sample of channel 0.
    std::vector<float> runConstant(float left, float right, int numSamples)
    {
        std::vector<float> out;
        juce::AudioBuffer<float> buffer(2, blockSize);
        for (int done = 0; done < numSamples; done += blockSize)
        {
            buffer.setSize(2, juce::jmin(blockSize, numSamples - done), false, false, true);
            juce::FloatVectorOperations::fill(buffer.getWritePointer(0), left, buffer.getNumSamples());
            juce::FloatVectorOperations::fill(buffer.getWritePointer(1), right, buffer.getNumSamples());
            step.processInPlace(buffer);
            out.insert(out.end(), buffer.getReadPointer(0),
                       buffer.getReadPointer(0) + buffer.getNumSamples());
        }
        return out;
    }

    float publishedReduction() const { return state.compressorMonitor->getTargetValue(); }

    Processor processor;
    AppState& state = processor.getAppState();
    OptoCompressorStep step{state};
};

// The compressor's gain once its envelope has settled on a constant level.
float settledGain(float level, float thresholdDb)
{
    return std::pow(level / juce::Decibels::decibelsToGain(thresholdDb), 1.0f / 3.0f - 1.0f);
}
} // namespace

TEST_F(OptoCompressorStepTest, SilencePublishesNoReductionAndStaysSilent)
{
    set(ParameterIds::compressorThreshold, -30.0f);
    set(ParameterIds::compressorOutputGain, 6.0f);
    step.prepare({sampleRate, blockSize, 2});
    runConstant(0.5f, 0.5f, blockSize);
    ASSERT_LT(publishedReduction(), 0.9f);

    for (const bool flaggedClear : {true, false})
    {
        SCOPED_TRACE(flaggedClear ? "flagged clear" : "zeros");
        juce::AudioBuffer<float> buffer(2, 32);
        buffer.clear();
        if (!flaggedClear)
            buffer.setSample(0, 0, 0.0f);
        step.processInPlace(buffer);
        EXPECT_EQ(publishedReduction(), 1.0f);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                EXPECT_EQ(buffer.getSample(ch, i), 0.0f);
    }
}

TEST_F(OptoCompressorStepTest, ZeroDbThresholdOnlyClips)
{
    juce::AudioBuffer<float> buffer(2, blockSize);
    for (int block = 0; block < 20; ++block)
    {
        TestSignals::fillSine(buffer, 220.0, sampleRate, 1.5f, block * blockSize);
        juce::AudioBuffer<float> input(buffer);
        step.processInPlace(buffer);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ(buffer.getSample(ch, i), juce::jlimit(-1.0f, 1.0f, input.getSample(ch, i)))
                    << "block " << block << " channel " << ch << " sample " << i;
        EXPECT_EQ(publishedReduction(), 1.0f);
    }
}

TEST_F(OptoCompressorStepTest, SettledReductionIsMeasuredBeforeMakeUp)
{
    struct Case
    {
        float makeUpDb, left, right;
    };
    // The published reduction is the smallest ratio over the channels that carry signal.
    for (const auto& c : {Case{0.0f, 0.5f, 0.5f}, Case{20.0f, 0.5f, 0.5f}, Case{-20.0f, 0.5f, 0.5f},
                          Case{0.0f, 0.5f, 0.0f}, Case{0.0f, 0.5f, 0.05f}})
    {
        SCOPED_TRACE(testing::Message() << "make-up " << c.makeUpDb << " dB, right " << c.right);
        set(ParameterIds::compressorThreshold, -20.0f);
        set(ParameterIds::compressorOutputGain, c.makeUpDb);
        step.prepare({sampleRate, blockSize, 2});
        const auto out = runConstant(c.left, c.right, static_cast<int>(sampleRate));

        const float gain = settledGain(0.5f, -20.0f);
        ASSERT_NEAR(gain, 0.342f, 0.0005f);
        EXPECT_NEAR(out.back(), 0.5f * gain * juce::Decibels::decibelsToGain(c.makeUpDb), 1e-5f);
        EXPECT_NEAR(publishedReduction(), gain, 1e-5f);
    }
}

TEST_F(OptoCompressorStepTest, ThresholdGlidesOncePerSubBlock)
{
    set(ParameterIds::compressorThreshold, -20.0f);
    step.prepare({sampleRate, blockSize, 2});
    runConstant(0.5f, 0.5f, static_cast<int>(sampleRate));

    set(ParameterIds::compressorThreshold, -10.0f);
    const int ramp = 2205;
    const auto out = runConstant(0.5f, 0.5f, 4 * blockSize);
    for (size_t i = 0; i < out.size(); ++i)
    {
        // Each sub-block works with the threshold reached at its end.
        const auto subBlockEnd = static_cast<int>((i / 32 + 1) * 32);
        const float thresholdDb = -20.0f + 10.0f * static_cast<float>(juce::jmin(subBlockEnd, ramp)) / ramp;
        ASSERT_NEAR(out[i], 0.5f * settledGain(0.5f, thresholdDb), 2e-5f) << "sample " << i;
    }
}

TEST_F(OptoCompressorStepTest, MakeUpGainRampsWithinEachSubBlock)
{
    runConstant(0.5f, 0.5f, blockSize); // below the 0 dB threshold: no compression
    set(ParameterIds::compressorOutputGain, 20.0f);
    const int ramp = 2205;
    const auto smoothed = [&](int sample) { return 1.0f + 9.0f * juce::jmin(sample, ramp) / ramp; };

    const auto out = runConstant(0.5f, 0.5f, 6 * blockSize);
    for (size_t i = 0; i < out.size(); ++i)
    {
        const int start = static_cast<int>(i / 32 * 32);
        const float g0 = smoothed(start), g1 = smoothed(start + 32);
        const float expected =
            0.5f * (g0 + static_cast<float>(static_cast<int>(i) - start) * (g1 - g0) / 32.0f);
        ASSERT_NEAR(out[i], expected, 2e-5f) << "sample " << i;
    }
    EXPECT_EQ(out.back(), 5.0f);
}

TEST_F(OptoCompressorStepTest, NanSampleBecomesSilenceWithoutStickingInTheEnvelope)
{
    set(ParameterIds::compressorThreshold, -20.0f);
    std::vector<float> outputs[2];
    for (const float odd : {0.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        step.prepare({sampleRate, blockSize, 2});
        juce::AudioBuffer<float> buffer(2, blockSize);
        auto& out = outputs[std::isnan(odd) ? 1 : 0];
        for (int block = 0; block < 8; ++block)
        {
            TestSignals::fillSine(buffer, 440.0, sampleRate, 0.8f, block * blockSize);
            if (block == 1)
                buffer.setSample(0, 100, odd);
            step.processInPlace(buffer);
            out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + blockSize);
        }
        EXPECT_NE(publishedReduction(), 1.0f);
        EXPECT_FALSE(std::isnan(publishedReduction()));
    }
    ASSERT_EQ(outputs[0].size(), outputs[1].size());
    for (size_t i = 0; i < outputs[0].size(); ++i)
        ASSERT_EQ(outputs[0][i], outputs[1][i]) << "sample " << i;
}

TEST(OptoCompressorClip, ClipsToFullScale)
{
    struct Case
    {
        float in, out;
    };
    for (const auto& c : {Case{0.25f, 0.25f}, Case{-1.0f, -1.0f}, Case{1.0f, 1.0f}, Case{1.5f, 1.0f},
                          Case{-7.0f, -1.0f}, Case{std::numeric_limits<float>::infinity(), 1.0f},
                          Case{-std::numeric_limits<float>::infinity(), -1.0f},
                          Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}})
        EXPECT_EQ(OptoCompressorStep::clipToFullScale(c.in), c.out) << c.in;
}

// The step works out JUCE's compressor itself, fused with the clip, the peaks and the make-up gain:
// JUCE's dsp::Compressor in the step's frame is the reference, bit for bit, for any channel count,
// with the threshold and make-up gain gliding and resting, and the published reduction with it.
TEST(OptoCompressorKernel, GivesJucesCompressorBitForBit)
{
    for (const int channels : {1, 2, 3})
    {
        SCOPED_TRACE(testing::Message() << channels << " channels");
        Processor processor;
        AppState& state = processor.getAppState();
        setParameter(state, ParameterIds::compressorThreshold, -20.0f);
        OptoCompressorStep step{state};
        const juce::dsp::ProcessSpec spec{48000.0, 300, static_cast<juce::uint32>(channels)};
        step.prepare(spec);

        juce::dsp::Compressor<float> compressor;
        compressor.setRatio(3.0f);
        compressor.setAttack(10.0f);
        compressor.setRelease(60.0f);
        juce::SmoothedValue<float> threshold, makeUp;
        threshold.reset(2400);
        makeUp.reset(2400);
        threshold.setCurrentAndTargetValue(-20.0f);
        makeUp.setCurrentAndTargetValue(1.0f);
        compressor.setThreshold(-20.0f);
        compressor.prepare(spec);

        juce::Random random(9);
        int mismatches = 0, reductionMismatches = 0;
        for (int b = 0; b < 40; ++b)
        {
            const float thresholdDb = b < 10 ? -20.0f : (b < 25 ? -35.0f : -6.0f);
            const float makeUpDb = b < 15 ? 0.0f : (b < 30 ? 6.0f : -100.0f);
            setParameter(state, ParameterIds::compressorThreshold, thresholdDb);
            setParameter(state, ParameterIds::compressorOutputGain, makeUpDb);

            juce::AudioBuffer<float> ours(channels, b % 3 == 0 ? 300 : 77);
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < ours.getNumSamples(); ++i)
                    ours.setSample(ch, i, (b % 4 == 3 ? 0.0f : 1.5f) * (2.0f * random.nextFloat() - 1.0f));
            juce::AudioBuffer<float> theirs(ours);
            step.processInPlace(ours);

            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < theirs.getNumSamples(); ++i)
                    theirs.setSample(ch, i, OptoCompressorStep::clipToFullScale(theirs.getSample(ch, i)));
            float reduction = 1.0f;
            for (int start = 0; start < theirs.getNumSamples(); start += 32)
            {
                const int n = std::min(32, theirs.getNumSamples() - start);
                threshold.setTargetValue(
                    state.parameters.getRawParameterValue(ParameterIds::compressorThreshold)->load());
                makeUp.setTargetValue(juce::Decibels::decibelsToGain(
                    state.parameters.getRawParameterValue(ParameterIds::compressorOutputGain)->load()));
                const bool ramping = threshold.isSmoothing();
                const float g0 = makeUp.getCurrentValue(), g1 = makeUp.skip(n), t = threshold.skip(n);
                if (ramping)
                    compressor.setThreshold(t);
                reduction = 1.0f;
                for (int ch = 0; ch < channels; ++ch)
                {
                    const float in = theirs.getMagnitude(ch, start, n);
                    for (int i = start; i < start + n; ++i)
                        theirs.setSample(ch, i, compressor.processSample(ch, theirs.getSample(ch, i)));
                    if (in > 0.0f)
                        reduction = std::min(reduction, theirs.getMagnitude(ch, start, n) / in);
                }
                theirs.applyGainRamp(start, n, g0, g1);
            }
            reductionMismatches += state.compressorMonitor->getTargetValue() != reduction ? 1 : 0;
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < ours.getNumSamples(); ++i)
                    mismatches +=
                        TestSignals::sameBits(ours.getSample(ch, i), theirs.getSample(ch, i)) ? 0 : 1;
        }
        EXPECT_EQ(mismatches, 0);
        EXPECT_EQ(reductionMismatches, 0);
    }
}
