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
};

// The left channel of the tone played in host blocks of blockSize, the parameter switched at
// switchAt (rounded up to a block start; the same value on both sides plays it steadily).
std::vector<float> play(const Play& p, int& switchedAt)
{
    Processor processor;
    setVoiceSetting(processor.getAppState());
    setParameter(processor.getAppState(), p.id, p.before);
    processor.prepareToPlay(rate, p.preparedBlockSize);
    juce::AudioBuffer<float> block(2, p.blockSize);
    juce::MidiBuffer midi;
    std::vector<float> output;
    switchedAt = (switchAt + p.blockSize - 1) / p.blockSize * p.blockSize;
    for (int start = 0; start < switchedAt + playAfterSwitch; start += p.blockSize)
    {
        if (start == switchedAt)
            setParameter(processor.getAppState(), p.id, p.after);
        TestSignals::fillSine(block, p.tone.frequency, rate, p.tone.amplitude, start);
        processor.processBlock(block, midi);
        output.insert(output.end(), block.getReadPointer(0), block.getReadPointer(0) + p.blockSize);
    }
    return output;
}

// The largest step from a little before the switch to the end.
float largestStepAroundTheSwitch(const Play& p)
{
    int switchedAt = 0;
    const auto output = play(p, switchedAt);
    float largest = 0.0f;
    for (size_t t = size_t(switchedAt - 1024); t < output.size(); ++t)
        largest = std::max(largest, std::abs(output[t] - output[t - 1]));
    return largest;
}

struct Steadies
{
    std::map<std::pair<int, float>, float> byBlockAndValue;

    float of(Play p, float value)
    {
        const auto key = std::make_pair(p.blockSize, value);
        if (byBlockAndValue.count(key) == 0)
        {
            p.before = p.after = value;
            byBlockAndValue[key] = largestStepAroundTheSwitch(p);
        }
        return byBlockAndValue[key];
    }
};

void expectNoClick(const Play& p, Steadies& steadies)
{
    SCOPED_TRACE(testing::Message() << p.id << " " << p.before << " -> " << p.after << ", blocks of "
                                    << p.blockSize << " (prepared " << p.preparedBlockSize << ")");
    const float steady = std::max(steadies.of(p, p.before), steadies.of(p, p.after));
    ASSERT_GT(steady, 0.0f);
    const float step = largestStepAroundTheSwitch(p);
    EXPECT_LE(step, 3.0f * steady) << "step " << step << ", steady " << steady << ": x" << step / steady;
}

const int blockSizes[] = {64, 256, 512, 4096};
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
                    expectNoClick(
                        {ParameterIds::dspOrderSelector, float(from), float(to), tone, blockSize, blockSize},
                        steadies);
}

// Single-sample blocks, and blocks longer than the host announced, which go through in slices.
TEST(SwitchClicks, OrderSwitchIsSmoothAtOneSampleAndOverLongBlocks)
{
    const Tone tone{100.0, 0.5f};
    Steadies steadies;
    for (const auto& [blockSize, prepared] : {std::pair{1, 1}, std::pair{1800, 256}})
        for (const auto& [from, to] : {std::pair{5, 2}, std::pair{0, 1}, std::pair{2, 5}})
            expectNoClick({ParameterIds::dspOrderSelector, float(from), float(to), tone, blockSize, prepared},
                          steadies);
}

TEST(SwitchClicks, AnalogSwitchIsSmoothBothWaysAtEveryBlockLength)
{
    const Tone tone{60.0, 0.9f};
    Steadies steadies;
    for (const int blockSize : blockSizes)
        for (const auto& [from, to] : {std::pair{0.0f, 1.0f}, std::pair{1.0f, 0.0f}})
            expectNoClick({ParameterIds::analogEnabled, from, to, tone, blockSize, blockSize}, steadies);
}
