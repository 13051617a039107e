/*
 * Feeds blocks of ones to GainStep, so each output sample is the factor applied to it, and checks
 * how that factor moves: from the last one to the new target across a single block, then at rest.
 * State carries over from block to block, so a warm-up block has to run before a settled level can
 * be read. The last test covers the base class, whose default processing only logs a message.
 */
#include "engine/Processor.h"
#include "engine/steps/GainStep.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
struct GainFixture : ::testing::Test
{
    Processor owner;
    AppState& state = owner.getAppState();
    GainStep step{state};

    void setLevel(float db)
    {
        auto* param = state.parameters.getParameter("outputLevel");
        param->setValueNotifyingHost(param->convertTo0to1(db));
    }

    static juce::AudioBuffer<float> ones(int samples)
    {
        juce::AudioBuffer<float> b(2, samples);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill(b.getWritePointer(ch), 1.0f, samples);
        return b;
    }
};
} // namespace

TEST_F(GainFixture, FirstBlockFadesInFromSilenceThenUnity)
{
    const int n = 64;
    auto first = ones(n);
    step.processInPlace(first);
    // The ramp starts at 0 and stops one increment short of the target: sample 63 is 63/64, about
    // 0.984, and unity comes with the next block.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR(first.getSample(ch, i), static_cast<float>(i) / n, 1e-6f);

    auto second = ones(n);
    step.processInPlace(second);
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(second.getSample(0, i), 1.0f);
}

TEST_F(GainFixture, RestingLevelFactors)
{
    const std::pair<float, float> cases[] = {{6.0f, 1.9952624f}, {-6.0f, 0.5011872f}, {0.0f, 1.0f}};
    for (const auto& [db, factor] : cases)
    {
        setLevel(db);
        // Absorbs the ramp from the previous level, the silent start included.
        auto warmUp = ones(32);
        step.processInPlace(warmUp);
        auto block = ones(32);
        step.processInPlace(block);
        for (int i = 0; i < 32; ++i)
            ASSERT_FLOAT_EQ(block.getSample(1, i), factor) << db << " dB";
    }
}

TEST_F(GainFixture, LevelChangesRampAcrossOneBlock)
{
    auto warmUp = ones(16);
    step.processInPlace(warmUp);
    setLevel(6.0f);
    auto block = ones(4);
    step.processInPlace(block);
    // Four samples make the increment about 0.249: 1, 1.249, 1.498, 1.746. The ramp is as long as
    // the block.
    const float inc = (1.9952624f - 1.0f) / 4.0f;
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(block.getSample(0, i), 1.0f + inc * static_cast<float>(i), 1e-6f);
}

TEST(AudioProcessingStep, DefaultsLogAndLeaveAudioAlone)
{
    AudioProcessingStep step;
    juce::AudioBuffer<float> in(1, 4), out(1, 4);
    in.clear();
    for (int i = 0; i < 4; ++i)
        out.setSample(0, i, 0.25f * static_cast<float>(i));
    const auto before = out;

    LogCapture log;
    step.process(in, out);
    step.processInPlace(out);
    // Repeats the first call to show that the message is logged again, not just once.
    step.process(in, out);
    const juce::StringArray expected{
        "This processing step does not support separate input/output processing",
        "This processing step does not support in-place processing",
        "This processing step does not support separate input/output processing"};
    EXPECT_EQ(log.lines, expected);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out.getSample(0, i), before.getSample(0, i));
    EXPECT_EQ(step.getTailLengthSeconds(), 0.0);
}
