#include "engine/Processor.h"

#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
// Every gain in the chain at its top gives about 80x on a 0.5 peak; anything beyond has blown up.
constexpr float sanePeak = 200.0f;

const double hostRates[] = {44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0};

bool setChannels(Processor& p, int channels)
{
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(set);
    layout.outputBuses.add(set);
    return p.setBusesLayout(layout);
}

double rms(const std::vector<float>& samples, size_t from)
{
    double sum = 0.0;
    for (size_t i = from; i < samples.size(); ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(samples.size() - from));
}

// Runs `seconds` of the voice signal through a freshly prepared processor in blocks whose lengths
// come from nextLength, checks every block and returns the left channel.
template <typename NextLength>
std::vector<float> render(Processor& p, double rate, int maxBlock, double seconds, NextLength&& nextLength)
{
    p.prepareToPlay(rate, maxBlock);
    juce::AudioBuffer<float> buffer(p.getTotalNumInputChannels(), maxBlock);
    juce::MidiBuffer midi;
    std::vector<float> left;
    const auto total = static_cast<juce::int64>(seconds * rate);
    for (juce::int64 pos = 0; pos < total;)
    {
        const int length = nextLength();
        juce::AudioBuffer<float> block(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), 0, length);
        TestSignals::fillVoiceLike(block, rate, pos);
        p.processBlock(block, midi);
        EXPECT_TRUE(TestSignals::allFinite(block)) << "at sample " << pos;
        EXPECT_LT(TestSignals::peak(block), sanePeak) << "at sample " << pos;
        left.insert(left.end(), block.getReadPointer(0), block.getReadPointer(0) + length);
        pos += length;
    }
    return left;
}
} // namespace

// The host's automation thread writes every parameter as fast as it can while the audio thread
// processes: the output must stay finite and bounded throughout.
TEST(HostAbuse, AutomationThreadWhileProcessing)
{
    Processor p;
    p.prepareToPlay(48000.0, 256);
    std::atomic<bool> running{true};
    std::atomic<long> writes{0};
    std::thread automation(
        [&]
        {
            juce::Random random(99);
            const auto& params = p.getParameters();
            while (running.load())
                for (auto* param : params)
                {
                    param->setValueNotifyingHost(random.nextFloat());
                    writes.fetch_add(1, std::memory_order_relaxed);
                }
        });

    juce::AudioBuffer<float> block(2, 256);
    juce::MidiBuffer midi;
    juce::Random random(5);
    bool allFinite = true;
    float worstPeak = 0.0f;
    for (juce::int64 pos = 0, n = 0; n < 3000; ++n, pos += 256)
    {
        TestSignals::fillVoiceLike(block, 48000.0, pos);
        p.processBlock(block, midi);
        allFinite = allFinite && TestSignals::allFinite(block);
        worstPeak = juce::jmax(worstPeak, TestSignals::peak(block));
    }
    running.store(false);
    automation.join();
    EXPECT_TRUE(allFinite);
    EXPECT_LT(worstPeak, sanePeak);
    EXPECT_GT(writes.load(), 1000) << "the automation thread barely ran";
}

// Any length from 1 to the prepared maximum, changing every block, sounds like fixed blocks.
TEST(HostAbuse, RandomBlockLengthsUpToTheMaximum)
{
    for (int maxBlock : {1, 37, 512, 2048})
    {
        SCOPED_TRACE(maxBlock);
        Processor fixed, varying;
        const auto reference = render(fixed, 48000.0, maxBlock, 1.0, [&] { return maxBlock; });
        juce::Random random(maxBlock);
        const auto out =
            render(varying, 48000.0, maxBlock, 1.0, [&] { return 1 + random.nextInt(maxBlock); });
        const double a = rms(reference, reference.size() / 2), b = rms(out, out.size() / 2);
        EXPECT_GT(b, 0.01);
        EXPECT_NEAR(juce::Decibels::gainToDecibels(b / a), 0.0, 3.0);
    }
}

// Every rate a host offers: the same signal comes out at about the same level.
TEST(HostAbuse, EverySampleRate)
{
    Processor reference;
    const auto at48 = render(reference, 48000.0, 512, 0.5, [] { return 512; });
    const double level48 = rms(at48, at48.size() / 2);
    for (double rate : hostRates)
    {
        SCOPED_TRACE(rate);
        Processor p;
        const auto out = render(p, rate, 512, 0.5, [] { return 512; });
        EXPECT_NEAR(juce::Decibels::gainToDecibels(rms(out, out.size() / 2) / level48), 0.0, 3.0);
        EXPECT_GE(p.getLatencySamples(), 0);
    }
}

// Hosts re-prepare with other block sizes, rates and channel counts, releasing in between; each
// stream must come out sound, including blocks longer than an earlier prepare allowed.
TEST(HostAbuse, RepeatedPrepareAndReleaseWithChangingStreams)
{
    Processor p;
    juce::Random random(3);
    const int blockSizes[] = {1, 16, 64, 333, 1024, 4096};
    for (int round = 0; round < 40; ++round)
    {
        const int channels = 1 + random.nextInt(2);
        const int maxBlock = blockSizes[random.nextInt(6)];
        const double rate = hostRates[random.nextInt(6)];
        SCOPED_TRACE(::testing::Message() << "round " << round << ": " << channels << " ch, " << maxBlock
                                          << " samples, " << rate << " Hz");
        ASSERT_TRUE(setChannels(p, channels));
        const auto out = render(p, rate, maxBlock, 0.1, [&] { return 1 + random.nextInt(maxBlock); });
        EXPECT_GT(rms(out, out.size() / 2), 0.01);
        p.releaseResources();
    }
}

// Bypass toggled at random: bypassed blocks carry delayed input (crossfaded with the processed
// signal just after a switch), processed blocks stay sane.
TEST(HostAbuse, BypassToggledAtRandom)
{
    Processor p;
    p.prepareToPlay(48000.0, 256);
    juce::AudioBuffer<float> block(2, 256);
    juce::MidiBuffer midi;
    juce::Random random(11);
    for (juce::int64 pos = 0, n = 0; n < 2000; ++n)
    {
        const int length = 1 + random.nextInt(256);
        juce::AudioBuffer<float> slice(block.getArrayOfWritePointers(), 2, 0, length);
        TestSignals::fillVoiceLike(slice, 48000.0, pos);
        const bool bypassed = random.nextInt(3) == 0;
        if (bypassed)
            p.processBlockBypassed(slice, midi);
        else
            p.processBlock(slice, midi);
        ASSERT_TRUE(TestSignals::allFinite(slice)) << "block " << n;
        // The voice signal never exceeds its level, so delayed input never does either.
        ASSERT_LE(TestSignals::peak(slice), bypassed ? 0.5f : sanePeak) << "block " << n;
        pos += length;
    }
}
