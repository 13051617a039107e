/*
 * Checks that the delay reported to the host is announced once, stays put, and matches where the
 * audio really lands. A LatencyAnnouncements object records what the host is told from the moment
 * it is built, so its place before or after a prepareToPlay decides what a test sees. The first
 * three tests run on one thread with chosen rates, layouts and block lengths. The last processes
 * on a second thread while the first polls the latency, then joins it and compares output peaks
 * with the impulses sent.
 */
#include "engine/ParameterIds.h"
#include "engine/Processor.h"
#include "support/LatencyAnnouncements.h"
#include "support/SetParameter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <thread>
#include <vector>

namespace
{
// A new JUCE buffer holds undefined samples, hence the clear before processing.
void processSilence(Processor& p, int numSamples)
{
    juce::AudioBuffer<float> block(p.getTotalNumInputChannels(), numSamples);
    block.clear();
    juce::MidiBuffer midi;
    p.processBlock(block, midi);
}
} // namespace

TEST(ProcessorLatency, PrepareAnnouncesTheTotalOnceAtItsEnd)
{
    struct Stream
    {
        double rate;
        int blockSize;
    };
    for (const auto& s : {Stream{48000.0, 128}, Stream{48000.0, 512}, Stream{48000.0, 1},
                          Stream{44100.0, 1024}, Stream{96000.0, 100}})
    {
        SCOPED_TRACE(testing::Message() << s.rate << " Hz, blocks of " << s.blockSize);
        Processor p;
        const LatencyAnnouncements host(p);
        p.prepareToPlay(s.rate, s.blockSize);
        const int latency = p.getLatencySamples();
        EXPECT_GT(latency, 0);
        // Comparing the whole list with a single value catches both an intermediate figure and a
        // repeated one.
        EXPECT_EQ(host.values(), std::vector<int>{latency}) << "no partial figure before the total";

        p.prepareToPlay(s.rate, s.blockSize);
        EXPECT_EQ(host.values(), std::vector<int>{latency}) << "the same stream again changes nothing";
    }
}

TEST(ProcessorLatency, RefusedStreamTellsTheHostThereIsNoDelay)
{
    // The row without channels keeps a rate that is accepted elsewhere here, so that only the
    // layout can cause the refusal.
    struct Refusal
    {
        const char* name;
        double rate;
        bool noChannels;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Refusal refusals[] = {
        {"below 44.1 kHz", 22050.0, false},
        {"just below 44.1 kHz", 44099.9, false},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), false},
        {"infinite", inf, false},
        {"minus infinity", -inf, false},
        {"absurdly high", 1e300, false},
        {"negative", -48000.0, false},
        {"zero", 0.0, false},
        {"no channels", 48000.0, true},
    };
    for (const auto& r : refusals)
    {
        SCOPED_TRACE(r.name);
        Processor p;
        // Starts from a good stream so that there is a delay to withdraw; a new processor already
        // reports 0, and nothing would change.
        p.prepareToPlay(48000.0, 512);
        ASSERT_GT(p.getLatencySamples(), 0);
        if (r.noChannels)
        {
            juce::AudioProcessor::BusesLayout none;
            none.inputBuses.add(juce::AudioChannelSet::disabled());
            none.outputBuses.add(juce::AudioChannelSet::disabled());
            ASSERT_TRUE(p.setBusesLayout(none));
        }

        // Built after the good prepare, so that only the refused one is recorded and the list is
        // just 0.
        const LatencyAnnouncements host(p);
        p.prepareToPlay(r.rate, 512);
        EXPECT_FALSE(p.getPipeline().getIsPrepared());
        EXPECT_EQ(p.getLatencySamples(), 0) << "the audio now passes undelayed";
        EXPECT_EQ(host.values(), std::vector<int>{0});

        // The ramp runs from 0.001 to 0.512 with no two samples alike within a channel, so a shift
        // by even one sample or a gain change would show.
        juce::AudioBuffer<float> block(2, 512);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                block.setSample(ch, i, 0.001f * static_cast<float>(i + 1));
        const auto original = block;
        juce::MidiBuffer midi;
        p.processBlock(block, midi);
        // Works on the same buffer as the call before it, so one comparison with the original
        // covers both paths.
        p.processBlockBypassed(block, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ(block.getSample(ch, i), original.getSample(ch, i)) << ch << ", " << i;
    }
}

TEST(ProcessorLatency, HoldsWhateverBlockLengthsAndPreparesTheHostSends)
{
    struct Pattern
    {
        const char* name;
        double rate;
        int maximumBlock;
        std::vector<int> blocks; // after every prepare
        int rounds;
    };
    const Pattern patterns[] = {
        {"prepare again after one block of 480", 48000.0, 512, {480}, 4},
        {"blocks that do not divide the analysis block", 48000.0, 256, {128, 100, 1, 255, 256}, 3},
        {"blocks longer than announced", 44100.0, 1024, {2048, 1500, 1024, 3000}, 2},
        {"single samples", 96000.0, 64, {1, 1, 1, 63}, 2},
    };
    for (const auto& pattern : patterns)
    {
        SCOPED_TRACE(pattern.name);
        Processor p;
        const LatencyAnnouncements host(p);
        // One entry after each prepare and one after each block: the first pattern gives 4 x (1 +
        // 1) = 8. They must all equal the first.
        std::vector<int> seen;
        for (int round = 0; round < pattern.rounds; ++round)
        {
            p.prepareToPlay(pattern.rate, pattern.maximumBlock);
            seen.push_back(p.getLatencySamples());
            for (const int n : pattern.blocks)
            {
                processSilence(p, n);
                seen.push_back(p.getLatencySamples());
            }
        }
        EXPECT_EQ(seen, std::vector<int>(seen.size(), seen.front()));
        EXPECT_EQ(host.values(), std::vector<int>{seen.front()}) << "announced once, at the first prepare";
    }
}

// The host's view of one run: impulses go in on the audio thread while the message thread keeps
// reading the latency, as a host does.
TEST(ProcessorLatency, ImpulsesLandAtTheLatencyWhateverTheBlockLengthsInEveryOrder)
{
    constexpr double rate = 48000.0;
    constexpr int maximumBlock = 512;
    constexpr int length = 72000;
    constexpr float impulse = 0.5f;
    // The chain's response to an impulse peaks at 0.31 on the latency, its neighbours stay below 0.23.
    constexpr float peakThreshold = 0.27f;
    // Mixes tiny, odd and power-of-two lengths, and the last three exceed the announced maximum of
    // 512. The largest, 2053, must still fit the 4096-sample storage used on the audio thread.
    const std::vector<int> lengths{1,   2,   3,   5,   7,   13,  31,  61,   127, 251,
                                   256, 257, 479, 480, 509, 512, 521, 1031, 2053};

    for (int order = 0; order < 6; ++order)
    {
        SCOPED_TRACE("order " + std::to_string(order));
        Processor p;
        setParameter(p.getAppState(), ParameterIds::dspOrderSelector, static_cast<float>(order));
        const LatencyAnnouncements host(p);
        p.prepareToPlay(rate, maximumBlock);

        // A fixed seed per order makes a failure repeatable. The generator first places the
        // impulses here and is then used by the audio thread alone, so it needs no lock.
        std::mt19937 random(static_cast<unsigned>(order) + 1);
        // Impulses closer together than a replayed stretch of output could be.
        std::vector<int> impulseTimes;
        // Times are generated in ascending order, which the binary search further down relies on.
        for (int t = 300; t < length; t += std::uniform_int_distribution<int>(80, 140)(random))
            impulseTimes.push_back(t);
        std::vector<float> input(length, 0.0f);
        for (const int t : impulseTimes)
            input[size_t(t)] = impulse;

        std::vector<float> output;
        std::vector<int> latencyAt; // per output sample, as the processor reported it after its block
        output.reserve(length);
        latencyAt.reserve(length);
        std::atomic<bool> done{false};
        // Written by the audio thread and read only after the join, so it need not be atomic; the
        // same goes for the output and latency vectors.
        std::thread::id audioThread;
        std::thread audio(
            [&]
            {
                audioThread = std::this_thread::get_id();
                juce::AudioBuffer<float> storage(2, 4096);
                juce::MidiBuffer midi;
                std::uniform_int_distribution<size_t> pick(0, lengths.size() - 1);
                for (int start = 0; start < length;)
                {
                    // The last block is cut to what is left, so exactly 72000 samples come out and
                    // output indices match input indices.
                    const int n = juce::jmin(lengths[pick(random)], length - start);
                    juce::AudioBuffer<float> block(storage.getArrayOfWritePointers(), 2, n);
                    for (int ch = 0; ch < 2; ++ch)
                        block.copyFrom(ch, 0, input.data() + start, n);
                    p.processBlock(block, midi);
                    const int latency = p.getLatencySamples();
                    output.insert(output.end(), block.getReadPointer(0), block.getReadPointer(0) + n);
                    // The figure is repeated for each of the n samples, so a peak is later judged
                    // by the latency in force for its own block.
                    latencyAt.insert(latencyAt.end(), size_t(n), latency);
                    start += n;
                }
                done.store(true);
            });
        int hostView = 0;
        // Reads at least once even if the audio thread has already finished, so hostView is set by
        // the processor and not left at 0.
        do
        {
            hostView = p.getLatencySamples();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        } while (!done.load());
        // The join must come before anything the audio thread wrote is read.
        audio.join();

        EXPECT_FALSE(host.anyFrom(audioThread)) << "the host was called back on the audio thread";
        EXPECT_GT(hostView, 0);
        EXPECT_EQ(host.values().back(), p.getLatencySamples());

        // Every impulse peaks once, exactly the reported latency after it went in.
        std::vector<int> timesSeen(impulseTimes.size(), 0);
        for (int t = 0; t < length; ++t)
        {
            if (!(std::abs(output[size_t(t)]) > peakThreshold))
                continue;
            // Steps back from the peak to its cause: at latency L, the impulse sent at 300 must
            // peak at 300 + L. A source before the first impulse, even a negative one, finds 300
            // instead and fails.
            const int source = t - latencyAt[size_t(t)];
            const auto found = std::lower_bound(impulseTimes.begin(), impulseTimes.end(), source);
            ASSERT_TRUE(found != impulseTimes.end() && *found == source)
                << "a peak at " << t << " matches no impulse at latency " << latencyAt[size_t(t)];
            ++timesSeen[size_t(found - impulseTimes.begin())];
        }
        for (size_t k = 0; k < impulseTimes.size(); ++k)
        {
            // Impulses sent within the last latency's worth of samples would peak after the end of
            // the run, so they are not required to appear.
            const int due = impulseTimes[k] + p.getLatencySamples();
            if (due < length)
            {
                ASSERT_EQ(timesSeen[k], 1) << "the impulse at " << impulseTimes[k];
            }
        }
    }
}
