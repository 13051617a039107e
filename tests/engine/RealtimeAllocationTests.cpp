#include "engine/Processor.h"

#include "support/AllocationCounter.h"
#include "support/SetParameter.h"

#include <gtest/gtest.h>

namespace
{
struct Scenario
{
    const char* name;
    bool prepare;
    bool bypassed;
    bool varyBlockLengths;
    bool moveParameters;
    int channels = 2;
    int longestBlock = 512;         // above the prepared maximum, the host breaks its promise
    bool toggleBypass = false;      // bypassed in every other round only
    int sentChannels = 0;           // more than prepared: the extra ones pass untouched; 0 for as prepared
    const char* switched = nullptr; // a switch or choice moved alone, to a new setting every round
    int settings = 0;               // of the switched parameter
};

// Every switch on and every continuous parameter somewhere new, so that each step glides, fades,
// analyses and re-blocks while the allocations are counted.
void moveEverything(Processor& p, int round)
{
    // Two-valued settings flip each round while the others cycle by 3, 4 and 6, so the
    // combinations repeat after 12 rounds and the 20 counted rounds go through all of them.
    const bool odd = (round % 2) != 0;
    setParameter(p.getAppState(), "lowCutFrequency", odd ? 180.0f : 60.0f);
    setParameter(p.getAppState(), "lowCutSlope", static_cast<float>(round % 3));
    setParameter(p.getAppState(), "bellFrequency", odd ? 4000.0f : 300.0f);
    setParameter(p.getAppState(), "bellGain", odd ? 5.0f : -5.0f);
    setParameter(p.getAppState(), "bellQ", odd ? 2.5f : 0.4f);
    setParameter(p.getAppState(), "highShelfFrequency", odd ? 15000.0f : 6000.0f);
    setParameter(p.getAppState(), "highShelfGain", odd ? -4.0f : 4.0f);
    setParameter(p.getAppState(), "compressorThreshold", odd ? -30.0f : -10.0f);
    setParameter(p.getAppState(), "compressorOutputGain", odd ? 6.0f : -3.0f);
    setParameter(p.getAppState(), "isolateDeEssed", static_cast<float>(round % 4 == 3));
    setParameter(p.getAppState(), "deEsserLeftCrossover", odd ? 5500.0f : 8500.0f);
    setParameter(p.getAppState(), "deEsserRightCrossover", odd ? 15000.0f : 10000.0f);
    setParameter(p.getAppState(), "deEsserReduction", odd ? 0.25f : 0.05f);
    setParameter(p.getAppState(), "dspOrderSelector", static_cast<float>(round % 6));
    setParameter(p.getAppState(), "analogEnabled", static_cast<float>(round % 2));
    setParameter(p.getAppState(), "outputLevel", odd ? -2.0f : 2.0f);
}
} // namespace

TEST(RealtimeAllocation, AudioThreadNeverAllocates)
{
    const Scenario scenarios[] = {
        {"unprepared", false, false, false, false},
        {"unprepared, bypassed", false, true, false, false},
        {"steady state", true, false, false, false},
        {"bypassed", true, true, false, false},
        {"every parameter moving", true, false, false, true},
        {"changing block lengths", true, false, true, false},
        {"changing block lengths, parameters moving", true, false, true, true},
        {"bypassed, changing block lengths", true, true, true, false},
        {"bypass switched on and off", true, true, true, true, 2, 512, true},
        {"blocks longer than announced", true, false, true, true, 2, 1800},
        {"bypassed, blocks longer than announced", true, true, true, false, 2, 1800},
        // Past 32 channels a JUCE buffer that only refers to another one allocates its channel list.
        {"64 channels, parameters moving", true, false, false, true, 64},
        {"64 channels, changing block lengths", true, false, true, false, 64, 1800},
        {"64 channels, bypassed", true, true, true, false, 64},
        // An order switch runs a second set of steps for a while; one round's blocks may be short
        // enough that the next switch comes while it still runs.
        {"order switched every round", true, false, true, false, 2, 512, false, 0, "dspOrderSelector", 6},
        {"order switched, blocks longer than announced", true, false, true, false, 2, 1800, false, 0,
         "dspOrderSelector", 6},
        {"order switched, 64 channels", true, false, true, false, 64, 512, false, 0, "dspOrderSelector", 6},
        {"Analog switched every round", true, false, true, false, 2, 512, false, 0, "analogEnabled", 2},
        {"blocks wider than prepared", true, false, true, true, 2, 1800, false, 6},
        {"bypassed, blocks wider than prepared", true, true, true, false, 1, 512, true, 3},
    };
    const int maxBlock = 512;
    for (const auto& s : scenarios)
    {
        SCOPED_TRACE(s.name);
        Processor p;
        const auto channelSet = juce::AudioChannelSet::discreteChannels(s.channels);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(channelSet);
        layout.outputBuses.add(channelSet);
        ASSERT_TRUE(p.setBusesLayout(layout));
        if (s.prepare)
            p.prepareToPlay(48000.0, maxBlock);

        const int sent = s.sentChannels > 0 ? s.sentChannels : s.channels;
        juce::AudioBuffer<float> buffer(sent, s.longestBlock);
        juce::MidiBuffer midi;
        juce::Random random(7);
        size_t allocations = 0;
        for (int round = 0; round < 24; ++round)
        {
            if (s.moveParameters)
                moveEverything(p, round);
            if (s.switched != nullptr)
                setParameter(p.getAppState(), s.switched, static_cast<float>((round * 5) % s.settings));
            for (int ch = 0; ch < sent; ++ch)
                for (int i = 0; i < s.longestBlock; ++i)
                    buffer.setSample(ch, i,
                                     0.8f * std::sin(0.07f * static_cast<float>(i * (ch % 3 + 1) + round)));

            const int length = s.varyBlockLengths ? 1 + random.nextInt(s.longestBlock) : maxBlock;
            juce::AudioBuffer<float> block(buffer.getArrayOfWritePointers(), sent, 0, length);
            // The first rounds settle lazily built state of the framework; after them nothing may allocate.
            const bool counted = round >= 4;
            AllocationCounter counter;
            const bool bypassed = s.bypassed && (!s.toggleBypass || round % 2 == 1);
            for (int i = 0; i < 8; ++i)
                if (bypassed)
                    p.processBlockBypassed(block, midi);
                else
                    p.processBlock(block, midi);
            if (counted)
                allocations += counter.count();
        }
        EXPECT_EQ(allocations, 0u);
    }
}

TEST(RealtimeAllocation, TheCounterSeesBothNewAndTheCAllocator)
{
    AllocationCounter counter;
    auto vector = std::make_unique<std::vector<int>>(100);
    juce::HeapBlock<float> block(256); // JUCE's buffers allocate through malloc, not new
    juce::AudioBuffer<float> buffer(2, 64);
    // The two allocations through new (the vector object and its 100 ints) make two, and so do the
    // two through malloc; counted once each, three is reached only if both kinds are seen.
    EXPECT_GE(counter.count(), 3u);
}
