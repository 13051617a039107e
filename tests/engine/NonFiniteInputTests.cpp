#include "engine/ParameterIds.h"
#include "engine/Processor.h"

#include "support/SetParameter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

namespace
{
struct Poison
{
    const char* name;
    float value;
    int channel;
    int position; // -1: every sample of the channel
};

const float quietNan = std::numeric_limits<float>::quiet_NaN();
const float infinity = std::numeric_limits<float>::infinity();

// Every step busy, so that each filter, envelope and the oversampler would carry a poisoned sample.
void setVoicePreset(Processor& p, bool analog)
{
    using namespace TestSignals;
    namespace id = ParameterIds;
    setParameter(p.getAppState(), id::lowCutFrequency, 100.0f);
    setParameter(p.getAppState(), id::bellGain, 4.0f);
    setParameter(p.getAppState(), id::highShelfGain, 3.0f);
    setParameter(p.getAppState(), id::compressorThreshold, -25.0f);
    setParameter(p.getAppState(), id::deEsserReduction, 0.2f);
    setParameter(p.getAppState(), id::analogEnabled, analog ? 1.0f : 0.0f);
}

void expectMonitorsFinite(AppState& s)
{
    for (auto* m : {s.inputLevelMonitor.get(), s.outputLevelMonitor.get(), s.compressorMonitor.get(),
                    s.deEsserMonitor.get()})
    {
        m->tick(juce::Time::getMillisecondCounterHiRes() + 10.0,
                juce::Time::getMillisecondCounterHiRes() + 20.0);
        EXPECT_TRUE(std::isfinite(m->getCurrentValue()));
        EXPECT_TRUE(std::isfinite(m->getTargetValue()));
    }
}
} // namespace

// A single bad sample from upstream must not leave the plug-in producing non-finite output, in any
// order, with Analog on or off, and it must cost no more than itself: the output is that of a twin
// that got silence in its place, in the bad block and after it.
TEST(NonFiniteInput, OneBadSampleCostsOnlyItself)
{
    const Poison poisons[] = {{"NaN at the first sample", quietNan, 0, 0},
                              {"NaN in the middle of the right channel", quietNan, 1, 100},
                              {"+inf at the last sample", infinity, 0, 255},
                              {"-inf", -infinity, 1, 7},
                              {"a whole channel of NaN", quietNan, 0, -1}};
    const double rate = 48000.0;
    const int blockSize = 256;
    for (const auto& poison : poisons)
        for (int order : {0, 2, 5})
            for (bool analog : {false, true})
            {
                SCOPED_TRACE(::testing::Message()
                             << poison.name << ", order " << order << ", analog " << analog);
                Processor p, twin;
                for (auto* each : {&p, &twin})
                {
                    setVoicePreset(*each, analog);
                    setParameter(each->getAppState(), ParameterIds::dspOrderSelector,
                                 static_cast<float>(order));
                    each->prepareToPlay(rate, blockSize);
                }
                juce::AudioBuffer<float> block(2, blockSize), clean(2, blockSize);
                juce::MidiBuffer midi;
                juce::int64 position = 0;
                auto processNext = [&](bool poisoned)
                {
                    TestSignals::fillVoiceLike(block, rate, position);
                    TestSignals::fillVoiceLike(clean, rate, position);
                    position += blockSize;
                    if (poisoned)
                        for (int i = 0; i < blockSize; ++i)
                            if (poison.position < 0 || i == poison.position)
                            {
                                block.setSample(poison.channel, i, poison.value);
                                clean.setSample(poison.channel, i, 0.0f);
                            }
                    p.processBlock(block, midi);
                    twin.processBlock(clean, midi);
                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < blockSize; ++i)
                            if (block.getSample(ch, i) != clean.getSample(ch, i))
                                return false;
                    return true;
                };

                for (int i = 0; i < 20; ++i)
                    ASSERT_TRUE(processNext(false));
                EXPECT_TRUE(processNext(true)) << "the bad block itself";
                for (int i = 0; i < 40; ++i)
                    ASSERT_TRUE(processNext(false)) << "block " << i << " after the bad one";
                EXPECT_TRUE(TestSignals::allFinite(block));
                EXPECT_GT(TestSignals::peak(block), 0.01f) << "still processing audio";
                expectMonitorsFinite(p.getAppState());
            }
}

// Finite input that overflows inside the chain: the output must stay finite and the chain must
// recover once the input is sane again.
TEST(NonFiniteInput, OverflowInsideTheChainRecovers)
{
    for (bool analog : {false, true})
    {
        SCOPED_TRACE(analog);
        Processor p;
        setVoicePreset(p, analog);
        setParameter(p.getAppState(), ParameterIds::outputLevel, 6.0f);
        setParameter(p.getAppState(), ParameterIds::compressorOutputGain, 20.0f);
        p.prepareToPlay(48000.0, 128);
        juce::AudioBuffer<float> block(2, 128);
        juce::MidiBuffer midi;
        juce::int64 position = 0;
        for (int round = 0; round < 60; ++round)
        {
            TestSignals::fillVoiceLike(block, 48000.0, position);
            position += 128;
            if (round == 10 || round == 11)
                for (int i = 0; i < 128; i += 3)
                    block.setSample(i % 2, i, i % 6 == 0 ? 3.0e38f : -3.0e38f);
            p.processBlock(block, midi);
            ASSERT_TRUE(TestSignals::allFinite(block)) << "round " << round;
        }
        EXPECT_GT(TestSignals::peak(block), 0.01f);
        expectMonitorsFinite(p.getAppState());
    }
}

namespace
{
// The host's way in: JUCE's VST3 wrapper hands a normalised NaN to the parameter as it stands.
void setNormalised(AppState& state, const char* id, float normalised)
{
    state.parameters.getParameter(id)->setValueNotifyingHost(normalised);
}

std::vector<float> renderLeft(Processor& p, int blocks, const std::function<void(int)>& beforeBlock)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;
    p.prepareToPlay(rate, blockSize);
    juce::AudioBuffer<float> block(2, blockSize);
    juce::MidiBuffer midi;
    std::vector<float> left;
    for (int b = 0; b < blocks; ++b)
    {
        beforeBlock(b);
        const auto start = static_cast<juce::int64>(b) * blockSize;
        TestSignals::fillVoiceLike(block, rate, start);
        // A strong hiss, so that the de-esser has work to do.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                block.getWritePointer(ch)[i] +=
                    0.3f * static_cast<float>(std::sin(juce::MathConstants<double>::twoPi * 10000.0 *
                                                       static_cast<double>(start + i) / rate));
        p.processBlock(block, midi);
        left.insert(left.end(), block.getReadPointer(0), block.getReadPointer(0) + blockSize);
    }
    return left;
}

// Where two renders part, or their length when they never do.
size_t firstDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    return static_cast<size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
}
} // namespace

// A host that sends a NaN for any parameter must not change the sound while the NaN lasts: the
// engine goes on with the last finite value, and from the parameter's default when a NaN comes before
// anything else. Switches both ways: a NaN must count neither as on nor as off.
TEST(NonFiniteInput, NanParameterValueKeepsTheLastFiniteOne)
{
    namespace id = ParameterIds;
    const struct
    {
        const char* id;
        float value; // in the parameter's own unit
    } rows[] = {
        {id::lowCutFrequency, 180.0f},
        {id::lowCutSlope, 2.0f},
        {id::bellFrequency, 3000.0f},
        {id::bellGain, 5.0f},
        {id::bellQ, 2.5f},
        {id::highShelfFrequency, 9000.0f},
        {id::highShelfGain, -5.0f},
        {id::compressorThreshold, -30.0f},
        {id::compressorOutputGain, 6.0f},
        {id::isolateDeEssed, 0.0f},
        {id::isolateDeEssed, 1.0f},
        {id::deEsserLeftCrossover, 6000.0f},
        {id::deEsserRightCrossover, 12000.0f},
        {id::deEsserReduction, 0.25f},
        {id::dspOrderSelector, 2.0f},
        {id::analogEnabled, 0.0f},
        {id::analogEnabled, 1.0f},
        {id::outputLevel, -4.0f},
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr int blocks = 60, nanFrom = 10, nanUntil = 40;
    for (const auto& row : rows)
    {
        // The order of the steps shows in the output only where they are not neutral: the compressor
        // works in every run, unless the row is its threshold.
        const auto compressing = [&row](Processor& p)
        {
            if (row.id != id::compressorThreshold)
                setParameter(p.getAppState(), id::compressorThreshold, -20.0f);
        };
        SCOPED_TRACE(juce::String(row.id) + " at " + juce::String(row.value));
        {
            SCOPED_TRACE("NaN for a while");
            Processor steady, hit;
            for (auto* p : {&steady, &hit})
            {
                compressing(*p);
                setParameter(p->getAppState(), row.id, row.value);
            }
            const float normalised = hit.getAppState().parameters.getParameter(row.id)->getValue();
            const auto expected = renderLeft(steady, blocks, [](int) {});
            const auto actual =
                renderLeft(hit, blocks,
                           [&](int b)
                           {
                               if (b == nanFrom || b == nanUntil)
                                   setNormalised(hit.getAppState(), row.id, b == nanFrom ? nan : normalised);
                           });
            EXPECT_EQ(firstDifference(actual, expected), expected.size());
        }
        {
            SCOPED_TRACE("NaN before the first prepare");
            Processor steady, hit;
            compressing(steady);
            compressing(hit);
            setNormalised(hit.getAppState(), row.id, nan);
            // A choice keeps its index on a NaN, so only floats and switches see one in their raw value.
            const auto* parameter = hit.getAppState().parameters.getParameter(row.id);
            if (dynamic_cast<const juce::AudioParameterChoice*>(parameter) == nullptr)
                ASSERT_TRUE(std::isnan(hit.getAppState().parameters.getRawParameterValue(row.id)->load()));
            else
                EXPECT_EQ(parameter->getValue(), parameter->getDefaultValue());
            const auto expected = renderLeft(steady, 20, [](int) {});
            EXPECT_EQ(firstDifference(renderLeft(hit, 20, [](int) {}), expected), expected.size());
        }
    }
}
