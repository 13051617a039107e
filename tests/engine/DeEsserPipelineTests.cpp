/*
 * Checks the de-esser inside the complete chain instead of on its own. A synthetic voice with
 * bright bursts runs through a full Processor, once with a working band and once with an empty
 * one. Both outputs are read back shifted by the reported latency, so their energies can be
 * compared over the same stretch of input. The other tests collect a bare DspPipeline's latency
 * callbacks and count allocations while blocks of changing length are processed. Where parameters
 * are set, that happens before prepareToPlay, so a whole stream runs on one setting.
 */
#include "engine/DspPipeline.h"
#include "engine/ParameterIds.h"
#include "engine/Processor.h"
#include "engine/steps/DeEsserStep5.h"
#include "support/AllocationCounter.h"
#include "support/SetParameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int burstLength = 4800;
const std::vector<int> burstStarts{7200, 19200, 31200, 43200};
// Leaves 4800 samples after the last burst ends at 48000, so that its delayed end still falls
// inside the rendering.
constexpr int signalLength = 52800;

bool inBurst(long t)
{
    // Each burst is half open: the first one covers samples 7200 to 11999, and 12000 is plain
    // voice again.
    for (const int start : burstStarts)
        if (t >= start && t < start + burstLength)
            return true;
    return false;
}

// A voice-like test signal: a 180 Hz tone with harmonics falling off up to 3.6 kHz, and strong bursts
// of tones between 6 and 12 kHz standing in for sibilants.
float voiceWithSibilants(long t)
{
    const float seconds = static_cast<float>(t) / static_cast<float>(sampleRate);
    const float twoPi = juce::MathConstants<float>::twoPi;
    float voice = 0.0f;
    for (int k = 1; k <= 20; ++k)
        voice += 0.05f / static_cast<float>(k) * std::sin(twoPi * 180.0f * static_cast<float>(k) * seconds);
    if (!inBurst(t))
        return voice;
    float burst = 0.0f;
    // Adding f as a phase in radians starts each tone at a different point of its cycle. A tone of
    // amplitude 0.1 has a mean square of 0.005, so the four give 0.02 against about 0.002 for the
    // voice, and the bursts dominate the level.
    for (const float f : {6500.0f, 8100.0f, 9700.0f, 11300.0f})
        burst += 0.1f * std::sin(twoPi * f * seconds + f);
    return voice + burst;
}

struct Rendering
{
    std::vector<float> output;
    // Output sample t + latency belongs to input sample t.
    int latency;
};

Rendering render(int order, float reduction, float leftHz, float rightHz)
{
    Processor processor;
    auto& state = processor.getAppState();
    setParameter(state, ParameterIds::dspOrderSelector, static_cast<float>(order));
    setParameter(state, ParameterIds::deEsserReduction, reduction);
    setParameter(state, ParameterIds::deEsserLeftCrossover, leftHz);
    setParameter(state, ParameterIds::deEsserRightCrossover, rightHz);
    processor.prepareToPlay(sampleRate, 512);

    Rendering result{{}, 0};
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> block(2, 512);
    // Only whole blocks are rendered, so the length is rounded up: 104 blocks, or 53248 samples.
    for (long start = 0; start < signalLength; start += 512)
    {
        for (int i = 0; i < 512; ++i)
            for (int ch = 0; ch < 2; ++ch)
                block.setSample(ch, i, voiceWithSibilants(start + i));
        // The block is processed in place, which is why it is filled afresh each time. Both
        // channels get the same input, so keeping the left one is enough.
        processor.processBlock(block, midi);
        result.output.insert(result.output.end(), block.getReadPointer(0), block.getReadPointer(0) + 512);
    }
    result.latency = processor.getLatencySamples();
    return result;
}

// Level of the de-essed rendering against one with a band that holds no bin, over input samples
// [from, to), in dB.
float levelChangeDb(const Rendering& deEssed, const Rendering& untouched, long from, long to)
{
    double on = 0.0, off = 0.0;
    // There is no bounds check here, so to + latency must stay within the output. The last window
    // used ends at input sample 46976, which leaves room for a latency of up to 6272 samples.
    for (long t = from + deEssed.latency; t < to + deEssed.latency; ++t)
    {
        on += double(deEssed.output[size_t(t)]) * deEssed.output[size_t(t)];
        off += double(untouched.output[size_t(t)]) * untouched.output[size_t(t)];
    }
    // Both sums cover the same number of samples, so the count cancels. An energy ratio of 0.04
    // gives -13.97 dB.
    return static_cast<float>(10.0 * std::log10(on / off));
}
} // namespace

TEST(DeEsserInPipeline, TurnsDownTheSibilantBurstsAndNothingBetweenThemInEveryOrder)
{
    // Skip the analysis blocks that straddle a burst's edges and the release after it.
    constexpr int edge = 1024;
    for (int order = 0; order < 6; ++order)
    {
        SCOPED_TRACE("order " + std::to_string(order));
        // Equal crossovers leave the band empty, while the rest of the chain and its latency stay
        // in place. Any difference between the renderings then comes from the de-esser alone.
        const auto untouched = render(order, 0.28f, 9000.0f, 9000.0f);
        // The depths apply to the whole signal, not just to the band. If only the tones between 7
        // and 14 kHz were removed, the voice and the 6.5 kHz tone would keep about a third of the
        // input's energy, a drop of only some 5 dB.
        for (const auto& [reduction, depthDb] :
             std::vector<std::pair<float, float>>{{0.28f, -13.97f}, {0.01f, -0.5f}})
        {
            SCOPED_TRACE("reduction " + std::to_string(reduction));
            const auto deEssed = render(order, reduction, 7000.0f, 14000.0f);
            ASSERT_EQ(deEssed.latency, untouched.latency);
            long quietFrom = edge;
            for (const int start : burstStarts)
            {
                // For the first burst this measures input samples 8224 to 10975.
                EXPECT_NEAR(levelChangeDb(deEssed, untouched, start + edge, start + burstLength - edge),
                            depthDb, 0.05f)
                    << "burst at " << start;
                // Filters after the de-esser ring a little of a turned-down burst into the next stretch.
                EXPECT_NEAR(levelChangeDb(deEssed, untouched, quietFrom, start - edge), 0.0f, 1e-3f)
                    << "voice before " << start;
                // After the first burst the next quiet window runs from 13024 up to 18176, clear
                // of both neighbouring bursts.
                quietFrom = start + burstLength + edge;
            }
        }
    }
}

TEST(DeEsserInPipeline, LatencyIsReportedOncePerPrepareWhateverTheBlocks)
{
    Processor processor;
    std::vector<int> reports;
    DspPipeline pipeline(processor.getAppState(), [&reports](int latency) { reports.push_back(latency); });

    struct Case
    {
        int maximumBlock;
        std::vector<int> blocks;
    };
    int total = -1;
    // The block lists cover full blocks, blocks shorter than the prepared maximum, and one of 1000
    // samples that is well beyond the 256 prepared for.
    for (const auto& c : std::vector<Case>{{100, {100, 100, 100}}, {512, {480, 512, 1}}, {256, {1000, 3}}})
    {
        SCOPED_TRACE("prepared for " + std::to_string(c.maximumBlock));
        reports.clear();
        pipeline.prepare(sampleRate, c.maximumBlock, 2);
        // This has to be an ASSERT, because front() below needs a report to exist.
        ASSERT_EQ(reports.size(), 1u) << "the total alone, at the end of prepare";
        if (total < 0)
            total = reports.front();
        EXPECT_EQ(reports.front(), total) << "the same for every block size";
        EXPECT_GT(total, DeEsserStep5::latency) << "the de-esser's and the saturation's latency";

        juce::AudioBuffer<float> block(2, 1000);
        block.clear();
        for (const int n : c.blocks)
        {
            // Refers to the first n samples of block without copying them, so block must be as
            // long as the longest entry in the lists.
            juce::AudioBuffer<float> part(block.getArrayOfWritePointers(), 2, n);
            pipeline.process(part);
        }
        EXPECT_EQ(reports.size(), 1u) << "nothing is reported while audio runs";
    }
}

TEST(DeEsserInPipeline, ProcessorAllocatesNothingWithIsolateOnAndChangingBlockLengths)
{
    Processor processor;
    auto& state = processor.getAppState();
    setParameter(state, ParameterIds::isolateDeEssed, 1.0f);
    setParameter(state, ParameterIds::deEsserReduction, 0.28f);
    processor.prepareToPlay(sampleRate, 512);

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> storage(2, 512);
    std::mt19937 random(11);
    std::uniform_int_distribution<int> length(1, 512);
    long time = 0;

    // Counting starts only here, so that building the processor, preparing it and creating the
    // buffers are left out.
    const AllocationCounter counter;
    for (int call = 0; call < 400; ++call)
    {
        // Whole analysis blocks first, then any lengths.
        const int n = call == 0 ? 512 : call == 1 ? 100 : length(random);
        // Wraps the existing storage; a buffer owning its samples would allocate on each call and
        // spoil the count.
        juce::AudioBuffer<float> block(storage.getArrayOfWritePointers(), 2, n);
        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < 2; ++ch)
                block.setSample(ch, i, voiceWithSibilants(time + i));
        time += n;
        // Every fiftieth call is bypassed, so the switch into and out of bypass is covered by the
        // count too.
        if (call % 50 == 49)
            processor.processBlockBypassed(block, midi);
        else
            processor.processBlock(block, midi);
    }
    EXPECT_EQ(counter.count(), 0u);
    EXPECT_GT(processor.getLatencySamples(), DeEsserStep5::latency);
    EXPECT_EQ(processor.getLatencySamples(), processor.getPipeline().getLastReportedLatency());
}
