#include "RenderJob.h"
#include "ScratchDirectory.h"
#include "WavFiles.h"

#include <gtest/gtest.h>

namespace
{
struct Blocks
{
    int maximumLength;
    bool random;
    juce::int64 seed;
};

std::string describe(const Blocks& blocks)
{
    return (blocks.random ? "random blocks up to " : "fixed blocks of ") +
           std::to_string(blocks.maximumLength) +
           (blocks.random ? ", seed " + std::to_string(blocks.seed) : "");
}

int loudestSample(const juce::AudioBuffer<float>& audio)
{
    int loudest = 0;
    float peak = -1.0f;
    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (std::abs(audio.getSample(c, i)) > peak)
            {
                peak = std::abs(audio.getSample(c, i));
                loudest = i;
            }
    return loudest;
}

class OfflineRendererTest : public testing::Test
{
protected:
    // Renders in.wav and returns the output, with the latency the plug-in reported.
    juce::AudioBuffer<float> render(const Blocks& blocks, bool compensate, bool bypassed, int& latency)
    {
        RenderSettings settings;
        settings.bundle = juce::File(HALCYRA_VST3_BUNDLE);
        settings.input = scratch.file("in.wav");
        settings.output = scratch.file("out.wav");
        settings.blockLength = blocks.maximumLength;
        settings.randomBlockLengths = blocks.random;
        settings.randomSeed = blocks.seed;
        settings.compensateLatency = compensate;
        settings.bypassed = bypassed;
        RenderJob job(settings);
        const auto result = job.run(nullptr);
        EXPECT_TRUE(result.wasOk()) << result.getErrorMessage();
        latency = job.getOutcome().render.latencySamples;
        EXPECT_EQ(job.getOutcome().render.latencyAtEnd, latency) << "the latency changed during the render";
        return WavFiles::read(settings.output).audio;
    }

    // The first second of the example voice clip, with its sibilants. It opens with 0.2 s of silence,
    // longer than any first block, so the output level's fade-in over the first block never differs.
    juce::AudioBuffer<float> writeVoiceInput()
    {
        auto voice = WavFiles::read(juce::File(HALCYRA_EXAMPLES_DIR).getChildFile("voice-sibilants.wav"));
        EXPECT_EQ(voice.sampleRate, 48000.0);
        voice.audio.setSize(voice.audio.getNumChannels(), 48000, true);
        WavFiles::write(scratch.file("in.wav"), voice.audio, voice.sampleRate);
        return voice.audio;
    }

    ScratchDirectory scratch;
};

const Blocks blockPatterns[] = {
    {512, false, 0}, {1, false, 0}, {512, true, 11}, {37, true, 5}, {4096, true, 3}};
} // namespace

TEST_F(OfflineRendererTest, CompensatedImpulseComesOutAtSampleZero)
{
    juce::AudioBuffer<float> impulse(2, 16384);
    impulse.clear();
    impulse.setSample(0, 0, 0.5f);
    impulse.setSample(1, 0, 0.5f);
    WavFiles::write(scratch.file("in.wav"), impulse, 48000.0);

    for (const bool bypassed : {false, true})
        for (const auto& blocks : {blockPatterns[0], blockPatterns[2]})
        {
            SCOPED_TRACE(describe(blocks) + (bypassed ? ", bypassed" : ""));
            int latency = -1;
            const auto compensated = render(blocks, true, bypassed, latency);
            EXPECT_EQ(compensated.getNumSamples(), impulse.getNumSamples());
            EXPECT_EQ(loudestSample(compensated), 0);

            const auto raw = render(blocks, false, bypassed, latency);
            EXPECT_EQ(loudestSample(raw), latency);
        }
}

TEST_F(OfflineRendererTest, BypassedRenderGivesBackEveryInputSampleOnceInOrder)
{
    // The plug-in delays its dry signal by its latency when bypassed, so after compensation any
    // stale, repeated or missing sample shows as a difference from the input.
    const auto input = writeVoiceInput();
    for (const auto& blocks : blockPatterns)
    {
        SCOPED_TRACE(describe(blocks));
        int latency = -1;
        const auto output = render(blocks, true, true, latency);
        ASSERT_EQ(output.getNumSamples(), input.getNumSamples());
        for (int c = 0; c < input.getNumChannels(); ++c)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_EQ(output.getSample(c, i), input.getSample(c, i))
                    << "channel " << c << ", sample " << i;
    }
}

TEST_F(OfflineRendererTest, RandomBlockLengthsStayCloseToFixedOnes)
{
    // The latency and the de-esser's analysis blocks do not depend on the host's block lengths, and
    // no parameter moves, so only rounding may differ (measured: below 1e-7 at any sample).
    constexpr float tolerance = 1.0e-6f;
    writeVoiceInput();
    int fixedLatency = -1;
    const auto fixed = render(blockPatterns[0], true, false, fixedLatency);
    for (const auto& blocks : blockPatterns)
    {
        SCOPED_TRACE(describe(blocks));
        int latency = -1;
        const auto varied = render(blocks, true, false, latency);
        ASSERT_EQ(varied.getNumSamples(), fixed.getNumSamples());
        float worst = 0.0f;
        int worstAt = 0;
        for (int c = 0; c < fixed.getNumChannels(); ++c)
            for (int i = 0; i < fixed.getNumSamples(); ++i)
                if (std::abs(varied.getSample(c, i) - fixed.getSample(c, i)) > worst)
                {
                    worst = std::abs(varied.getSample(c, i) - fixed.getSample(c, i));
                    worstAt = i;
                }
        EXPECT_LE(worst, tolerance) << "at sample " << worstAt << "; latency " << latency << " against "
                                    << fixedLatency;
    }
}
