/*
 * Checks how a detector level and an amount become a gain reduction in decibels, and how that
 * reduction moves over time. Blocks of ones go in, so each output sample is the applied gain
 * itself. The computer carries its current reduction from one process call to the next, and most
 * of the tests depend on that: they deepen first, then release from the depth reached.
 */
#include "engine/steps/DeEsserGainComputer.h"

#include "engine/steps/StepConventions.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr float fullLevel = 0.0f;   // a detector level that gives the whole depth
constexpr float nothing = -100.0f;  // nothing detected
constexpr float tenDbAmount = 0.2f; // a depth of -10 dB

juce::AudioBuffer<float> ones(int n)
{
    juce::AudioBuffer<float> block(2, n);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill(block.getWritePointer(ch), 1.0f, n);
    return block;
}
} // namespace

TEST(DeEsserGainComputer, TargetGrowsWithTheSquareOfTheLevelTimesTheDepth)
{
    struct Case
    {
        float level, amount, targetDb, removedFraction;
    };
    // The depth is -50 dB times the amount, scaled by the square of (level + 100) / 100. Level -50
    // with amount 0.28 gives -14 * 0.25 = -3.5 dB, a gain of 0.66834, so a fraction of 0.33166 is
    // removed.
    const std::vector<Case> cases{
        {-100.0f, 0.28f, 0.0f, 0.0f},
        {-50.0f, 0.28f, -3.5f, 0.33166f},
        {-0.09999847f, 0.28f, -13.972f, 0.79983f},
        {-0.09999847f, 0.01f, -0.499f, 0.05583f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", amount " + std::to_string(c.amount));
        DeEsserGainComputer computer;
        computer.prepare(48000.0);
        auto block = ones(256);
        const auto result = computer.process(block, c.level, c.amount);
        EXPECT_NEAR(result.targetDb, c.targetDb, 1e-3f);
        EXPECT_NEAR(DeEsserGainComputer::removedFraction(result.targetDb), c.removedFraction, 1e-5f);
    }
}

TEST(DeEsserGainComputer, AttackAndReleaseRampsLastTheirLengthInSamples)
{
    struct Case
    {
        double sampleRate;
        int attackSamples, releaseSamples;
    };
    for (const auto& c : std::vector<Case>{{44100.0, 132, 440}, {48000.0, 144, 479}})
    {
        SCOPED_TRACE(c.sampleRate);
        DeEsserGainComputer computer;
        computer.prepare(c.sampleRate);
        // Feeds one sample at a time and compares exactly, so the ramp has to land on its target
        // and not merely come close. Repeating the same level must not restart the ramp, or it
        // would never arrive; -1 reports that case.
        const auto samplesToReach = [&computer](float level, float targetDb)
        {
            int samples = 0;
            for (auto block = ones(1); samples < 10000;)
            {
                ++samples;
                if (computer.process(block, level, tenDbAmount).endDb == targetDb)
                    return samples;
            }
            return -1;
        };
        // The attack has to run first, since the release below is timed from the -10 dB it leaves
        // behind.
        EXPECT_EQ(samplesToReach(fullLevel, -10.0f), c.attackSamples);
        EXPECT_EQ(samplesToReach(nothing, 0.0f), c.releaseSamples);
    }
}

TEST(DeEsserGainComputer, AttackReachesItsTargetWithinABlockAndReleaseTakesTwo)
{
    DeEsserGainComputer computer;
    computer.prepare(48000.0);

    auto deepen = ones(256);
    EXPECT_FLOAT_EQ(computer.process(deepen, fullLevel, tenDbAmount).endDb, -10.0f);
    // The decibel ramp ends after 144 samples, but the gain applied is a straight line across the
    // whole block, from its starting gain to its end gain. Sample 255 is therefore one step short,
    // and the next block opens on 0.3162278.
    const float step = (0.3162278f - 1.0f) / 256.0f;
    for (int i = 0; i < 256; ++i)
        ASSERT_NEAR(deepen.getSample(1, i), 1.0f + static_cast<float>(i) * step, 1e-5f) << i;

    auto firstRelease = ones(256);
    EXPECT_NEAR(computer.process(firstRelease, nothing, tenDbAmount).endDb, -10.0f + 10.0f * 256.0f / 479.0f,
                1e-4f);
    EXPECT_NEAR(firstRelease.getSample(0, 0), 0.3162278f, 1e-6f);
    auto secondRelease = ones(256);
    EXPECT_FLOAT_EQ(computer.process(secondRelease, nothing, tenDbAmount).endDb, 0.0f);
}

TEST(DeEsserGainComputer, HandsOverBetweenAttackAndReleaseWithoutAJump)
{
    DeEsserGainComputer computer;
    computer.prepare(48000.0);
    // Each block brings a new target, so the smoother that takes it ramps from where the gain is now
    // over its full length: deepen, let go part way, deepen again mid-release, and so on.
    const std::vector<std::pair<float, int>> blocks{{fullLevel, 64},  {nothing, 100}, {-30.0f, 50},
                                                    {fullLevel, 256}, {nothing, 128}, {-20.0f, 16},
                                                    {-60.0f, 32}};
    float previousEndDb = 0.0f;
    for (const auto& [level, n] : blocks)
    {
        SCOPED_TRACE("level " + std::to_string(level) + ", " + std::to_string(n) + " samples");
        auto block = ones(n);
        const auto result = computer.process(block, level, tenDbAmount);
        // The direction picks the length, not the level alone: -20 asks for -6.4 dB, but the gain
        // is then near -7.3 dB, so this is a release. In the first block, 64 of 144 samples lead
        // to -4.44 dB.
        const float rampSamples = previousEndDb > result.targetDb ? 144.0f : 479.0f;
        const float expectedEndDb = previousEndDb + (result.targetDb - previousEndDb) *
                                                        std::min(1.0f, static_cast<float>(n) / rampSamples);
        EXPECT_NEAR(block.getSample(0, 0), StepConventions::dbToGain(previousEndDb), 1e-6f);
        EXPECT_NEAR(result.endDb, expectedEndDb, 1e-4f);
        // Carries on from the measured value, so that small rounding differences do not add up
        // over the blocks.
        previousEndDb = result.endDb;
    }
}
