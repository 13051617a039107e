#include "engine/steps/Oversampler.h"

#include "support/TestSignals.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

namespace
{
using Lanes = SimdLanes::Lanes;

// Something to do at the oversampled rate that depends on which oversampled sample it is, so that
// a sample handed over in the wrong place shows.
float bend(float x, int index)
{
    return x + 0.3f * x * std::abs(x) + 1.0e-3f * static_cast<float>(index % 5 - 2);
}

struct BlockRun
{
    int channels;
    std::vector<int> blockLengths;
};

// Loud noise, quiet noise whose filter memories fall below the snap-to-zero limit, and silence.
void fill(juce::AudioBuffer<float>& buffer, int block, juce::Random& random)
{
    const float level = block % 3 == 0 ? 0.9f : (block % 3 == 1 ? 1.0e-9f : 0.0f);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample(ch, i, level * (2.0f * random.nextFloat() - 1.0f));
}
} // namespace

// JUCE's own oversampler is the reference: same coefficients, same arithmetic, so the same bits, for
// any channel count and any run of block lengths, with the oversampled samples worked on or not.
TEST(Oversampler, MatchesJucesOversamplerBitForBit)
{
    const BlockRun runs[] = {
        {2, {256, 256, 256, 256, 256, 256}},
        {1, {64, 1, 7, 64, 33, 64, 64}},
        {3, {1000, 17, 512, 1000, 1, 999}},
    };
    for (const bool bending : {false, true})
        for (const auto& run : runs)
        {
            SCOPED_TRACE(testing::Message() << run.channels << " channels, " << (bending ? "bent" : "plain"));
            const int maxBlock = 1024;
            juce::dsp::Oversampling<float> reference(
                static_cast<size_t>(run.channels), 2,
                juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
            reference.initProcessing(maxBlock);
            Oversampler oversampler;
            oversampler.prepare(run.channels);

            juce::Random random(11);
            int mismatches = 0;
            for (size_t b = 0; b < run.blockLengths.size(); ++b)
            {
                juce::AudioBuffer<float> ours(run.channels, run.blockLengths[b]);
                fill(ours, static_cast<int>(b), random);
                juce::AudioBuffer<float> theirs(ours);

                juce::dsp::AudioBlock<float> block(theirs);
                auto up = reference.processSamplesUp(block);
                if (bending)
                    for (size_t ch = 0; ch < up.getNumChannels(); ++ch)
                        for (size_t i = 0; i < up.getNumSamples(); ++i)
                            up.setSample(static_cast<int>(ch), static_cast<int>(i),
                                         bend(up.getSample(static_cast<int>(ch), static_cast<int>(i)),
                                              static_cast<int>(i)));
                reference.processSamplesDown(block);

                // Worked in two calls, as a fade is, to show that a block may be split.
                const int split = ours.getNumSamples() / 3;
                auto process = [&](int start, int length)
                {
                    oversampler.process(ours.getArrayOfWritePointers(), run.channels, start, length,
                                        [&](Lanes& x, int index)
                                        {
                                            if (!bending)
                                                return;
                                            const int first = 4 * start + index;
                                            x = SimdLanes::of(bend(SimdLanes::lane(x, 0), first),
                                                              bend(SimdLanes::lane(x, 1), first),
                                                              bend(SimdLanes::lane(x, 2), first + 1),
                                                              bend(SimdLanes::lane(x, 3), first + 1));
                                        });
                };
                process(0, split);
                process(split, ours.getNumSamples() - split);
                oversampler.finishBlock();

                for (int ch = 0; ch < run.channels; ++ch)
                    for (int i = 0; i < ours.getNumSamples(); ++i)
                        mismatches +=
                            TestSignals::sameBits(ours.getSample(ch, i), theirs.getSample(ch, i)) ? 0 : 1;
            }
            EXPECT_EQ(mismatches, 0);
        }
}

TEST(Oversampler, ReportsJucesLatencyAndResetsToSilence)
{
    juce::dsp::Oversampling<float> reference(2, 2, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                             true, true);
    reference.initProcessing(64);
    EXPECT_EQ(Oversampler::getLatencyInSamples(), static_cast<int>(reference.getLatencyInSamples()));
    EXPECT_EQ(Oversampler::getLatencyInSamples(), 6);

    Oversampler used, fresh;
    used.prepare(2);
    fresh.prepare(2);
    juce::AudioBuffer<float> noise(2, 64), impulse(2, 64), expected(2, 64);
    juce::Random random(3);
    fill(noise, 0, random);
    used.process(noise.getArrayOfWritePointers(), 2, 0, 64, [](Lanes&, int) {});
    used.reset();

    impulse.clear();
    impulse.setSample(0, 0, 1.0f);
    impulse.setSample(1, 0, -0.5f);
    expected.makeCopyOf(impulse);
    used.process(impulse.getArrayOfWritePointers(), 2, 0, 64, [](Lanes&, int) {});
    fresh.process(expected.getArrayOfWritePointers(), 2, 0, 64, [](Lanes&, int) {});
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(impulse.getSample(ch, i), expected.getSample(ch, i)) << ch << ", " << i;
    // The impulse comes out around the reported latency.
    EXPECT_GT(std::abs(impulse.getSample(0, Oversampler::getLatencyInSamples())), 0.1f);
}
