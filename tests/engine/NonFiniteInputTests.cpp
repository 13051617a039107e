#include "engine/ParameterIds.h"
#include "engine/Processor.h"

#include "support/SetParameter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <limits>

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
// order, with Analog on or off, and it must go on processing audio afterwards.
TEST(NonFiniteInput, OneBadSampleDoesNotPoisonLaterBlocks)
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
                Processor p;
                setVoicePreset(p, analog);
                setParameter(p.getAppState(), ParameterIds::dspOrderSelector, static_cast<float>(order));
                p.prepareToPlay(rate, blockSize);
                juce::AudioBuffer<float> block(2, blockSize);
                juce::MidiBuffer midi;
                juce::int64 position = 0;
                auto processNext = [&](bool poisoned)
                {
                    TestSignals::fillVoiceLike(block, rate, position);
                    position += blockSize;
                    if (poisoned)
                        for (int i = 0; i < blockSize; ++i)
                            if (poison.position < 0 || i == poison.position)
                                block.setSample(poison.channel, i, poison.value);
                    p.processBlock(block, midi);
                    return TestSignals::allFinite(block);
                };

                for (int i = 0; i < 20; ++i)
                    ASSERT_TRUE(processNext(false));
                EXPECT_TRUE(processNext(true)) << "the bad block itself";
                for (int i = 0; i < 40; ++i)
                    ASSERT_TRUE(processNext(false)) << "block " << i << " after the bad one";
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
