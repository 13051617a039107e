#include "engine/ParameterIds.h"
#include "engine/Processor.h"
#include "support/SetParameter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

// A switch of order or of Analog while a tone plays must not click at any host block length: no
// sample-to-sample step across it may be more than three times the largest step of the same tone
// played steadily in either setting.
namespace
{
constexpr double rate = 48000.0;
constexpr int switchAt = 48000; // once the compressor and the filters have settled
constexpr int playAfterSwitch = 24000;

struct Tone
{
    double frequency;
    float amplitude;
};

// A voice-like setting: every step working, the de-esser reducing, the EQ boosting.
void setVoiceSetting(AppState& state)
{
    namespace id = ParameterIds;
    setParameter(state, id::compressorThreshold, -20.0f);
    setParameter(state, id::deEsserReduction, 0.28f);
    setParameter(state, id::bellFrequency, 1000.0f);
    setParameter(state, id::bellGain, 4.0f);
    setParameter(state, id::highShelfGain, 3.0f);
    setParameter(state, id::lowCutFrequency, 80.0f);
}

struct Play
{
    const char* id;
    float before, after;
    Tone tone;
    int blockSize;
    int preparedBlockSize;
    int takesOverWithin; // samples after the switch
};

struct Played
{
    std::vector<float> output; // the left channel
    int switchedAt = 0;        // switchAt rounded up to a block start
};

// The tone played in host blocks of blockSize, the parameter switched at switchedAt (the same value
// on both sides plays it steadily). The setting arrives after the prepare, as from a host's
// automation: what the steps took in at the prepare is stale by the time of the switch.
Played play(const Play& p)
{
    Processor processor;
    setParameter(processor.getAppState(), p.id, p.before);
    processor.prepareToPlay(rate, p.preparedBlockSize);
    setVoiceSetting(processor.getAppState());
    juce::AudioBuffer<float> block(2, p.blockSize);
    juce::MidiBuffer midi;
    Played played;
    played.switchedAt = (switchAt + p.blockSize - 1) / p.blockSize * p.blockSize;
    for (int start = 0; start < played.switchedAt + playAfterSwitch; start += p.blockSize)
    {
        if (start == played.switchedAt)
            setParameter(processor.getAppState(), p.id, p.after);
        TestSignals::fillSine(block, p.tone.frequency, rate, p.tone.amplitude, start);
        processor.processBlock(block, midi);
        played.output.insert(played.output.end(), block.getReadPointer(0),
                             block.getReadPointer(0) + p.blockSize);
    }
    return played;
}

// The largest step from a little before the switch to the end.
float largestStep(const Played& played)
{
    float largest = 0.0f;
    for (size_t t = size_t(played.switchedAt - 1024); t < played.output.size(); ++t)
        largest = std::max(largest, std::abs(played.output[t] - played.output[t - 1]));
    return largest;
}

struct Steadies
{
    std::map<std::pair<int, float>, Played> byBlockAndValue;

    const Played& of(Play p, float value)
    {
        const auto key = std::make_pair(p.blockSize, value);
        if (byBlockAndValue.count(key) == 0)
        {
            p.before = p.after = value;
            byBlockAndValue[key] = play(p);
        }
        return byBlockAndValue[key];
    }
};

void expectNoClick(const Play& p, Steadies& steadies)
{
    SCOPED_TRACE(testing::Message() << p.id << " " << p.before << " -> " << p.after << ", blocks of "
                                    << p.blockSize << " (prepared " << p.preparedBlockSize << ")");
    const auto& steadyAfter = steadies.of(p, p.after);
    const float steady = std::max(largestStep(steadies.of(p, p.before)), largestStep(steadyAfter));
    ASSERT_GT(steady, 0.0f);
    const auto switched = play(p);
    const float step = largestStep(switched);
    EXPECT_LE(step, 3.0f * steady) << "step " << step << ", steady " << steady << ": x" << step / steady;

    // Soon after, the new setting plays as if it had always been there.
    float apart = 0.0f;
    for (size_t t = size_t(switched.switchedAt + p.takesOverWithin); t < switched.output.size(); ++t)
        apart = std::max(apart, std::abs(switched.output[t] - steadyAfter.output[t]));
    EXPECT_LE(apart, 1e-3f);
}

const int blockSizes[] = {64, 256, 512, 4096};
// An order switch holds the old order for the new one's latency and settling, then crossfades
// (under 40 ms in all); Analog fades over 50 ms.
constexpr int orderTakesOver = 1800, analogTakesOver = 4800;
} // namespace

// Every pair of orders: each moves the EQ group, the compressor or both across the de-esser's delay,
// or (0 <-> 5, 2 <-> 4, ...) swaps the two on one side of it.
TEST(SwitchClicks, EveryOrderSwitchIsSmoothAtEveryBlockLength)
{
    const Tone tone{100.0, 0.5f};
    Steadies steadies;
    for (const int blockSize : blockSizes)
        for (int from = 0; from < 6; ++from)
            for (int to = 0; to < 6; ++to)
                if (from != to)
                    expectNoClick({ParameterIds::dspOrderSelector, float(from), float(to), tone, blockSize,
                                   blockSize, orderTakesOver},
                                  steadies);
}

// Single-sample blocks, and blocks longer than the host announced, which go through in slices.
TEST(SwitchClicks, OrderSwitchIsSmoothAtOneSampleAndOverLongBlocks)
{
    const Tone tone{100.0, 0.5f};
    Steadies steadies;
    for (const auto& [blockSize, prepared] : {std::pair{1, 1}, std::pair{1800, 256}})
        for (const auto& [from, to] : {std::pair{5, 2}, std::pair{0, 1}, std::pair{2, 5}})
            expectNoClick({ParameterIds::dspOrderSelector, float(from), float(to), tone, blockSize, prepared,
                           orderTakesOver},
                          steadies);
}

TEST(SwitchClicks, AnalogSwitchIsSmoothBothWaysAtEveryBlockLength)
{
    const Tone tone{60.0, 0.9f};
    Steadies steadies;
    for (const int blockSize : blockSizes)
        for (const auto& [from, to] : {std::pair{0.0f, 1.0f}, std::pair{1.0f, 0.0f}})
            expectNoClick(
                {ParameterIds::analogEnabled, from, to, tone, blockSize, blockSize, analogTakesOver},
                steadies);
}
