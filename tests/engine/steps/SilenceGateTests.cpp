/*
 * Checks when SilenceGate closes, what counts as silence and what opens it again. The tests call
 * prepare() first; those that feed audio then hand whole blocks to checkSilence() and compare its
 * answer with the gate's own fields. Silence adds up from call to call, so the size and order of
 * the blocks decide the result.
 */
#include "engine/steps/SilenceGate.h"

#include <gtest/gtest.h>

namespace
{
juce::AudioBuffer<float> silent(int samples)
{
    juce::AudioBuffer<float> b(2, samples);
    b.clear();
    return b;
}
} // namespace

TEST(SilenceGate, TailInSamples)
{
    const std::tuple<double, double, int> cases[] = {
        {44100.0, 0.35, 15435}, {48000.0, 0.35, 16800}, {44100.0, 0.2, 8820},
        {48000.0, 0.2, 9600},   {44100.0, 0.3, 13230},  {0.0, 0.35, 0},
    };
    for (const auto& [rate, tail, samples] : cases)
    {
        SilenceGate gate;
        gate.prepare(rate, tail);
        EXPECT_EQ(gate.tailSamples, samples) << rate << " Hz, " << tail << " s";
        EXPECT_FALSE(gate.isSilent);
    }
}

TEST(SilenceGate, ClosesOnTheBlockThatReachesTheTail)
{
    // 30 blocks of 512 are 15360 samples, short of 15435: the 31st closes the gate.
    SilenceGate gate;
    gate.prepare(44100.0, 0.35);
    auto block = silent(512);
    for (int i = 1; i <= 30; ++i)
        ASSERT_FALSE(gate.checkSilence(block)) << "block " << i;
    EXPECT_TRUE(gate.checkSilence(block));
    EXPECT_TRUE(gate.checkSilence(block));
    EXPECT_TRUE(gate.isSilent);
}

TEST(SilenceGate, ThresholdIsInclusiveAndAnyLouderSampleReopens)
{
    // Every channel counts: a signal on one channel alone keeps the gate open.
    for (const int channel : {0, 1})
    {
        SCOPED_TRACE(channel);
        SilenceGate gate;
        gate.prepare(44100.0, 0.0001); // 5 samples
        auto block = silent(64);
        // A sample of -1e-12 still counts as silent, and 64 samples are more than the 5 of the
        // tail, so a single block closes the gate.
        block.setSample(1 - channel, 10, -1e-12f);
        EXPECT_TRUE(gate.checkSilence(block));

        // The loud sample is the last of the block: the 63 quiet ones before it must neither hold
        // the gate closed nor leave a count behind.
        block.setSample(channel, 63, 2e-12f);
        EXPECT_FALSE(gate.checkSilence(block));
        EXPECT_FALSE(gate.isSilent);
        EXPECT_EQ(gate.silentSamples, 0);
    }
}

TEST(SilenceGate, ClearedBuffersCountAsSilentAndResetReopens)
{
    SilenceGate gate;
    gate.prepare(48000.0, 0.001); // 48 samples
    juce::AudioBuffer<float> flagged(2, 64);
    flagged.clear();
    EXPECT_TRUE(gate.checkSilence(flagged));
    gate.reset();
    EXPECT_FALSE(gate.isSilent);
    EXPECT_EQ(gate.silentSamples, 0);
}
