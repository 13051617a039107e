#include "engine/DspPipeline.h"
#include "engine/Processor.h"

#include "support/SetParameter.h"
#include "support/TestSignals.h"
#include "support/VoicePreset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

enum class Input
{
    sine,
    lowSine,
    silence
};

struct Segment
{
    bool bypassed;
    Input input;
    int blocks;
};

// A sine at 0.5; at 1 kHz it moves by at most 0.065 from one sample to the next.
float sine(long t, double frequency = 1000.0)
{
    return 0.5f * static_cast<float>(std::sin(juce::MathConstants<double>::twoPi * frequency *
                                              static_cast<double>(t) / rate));
}

float inputSample(Input input, long t)
{
    // At 110 Hz the sine moves by at most 0.0072 a sample, and the switches land near its peaks: a
    // crossfade's own slope stands out.
    return input == Input::sine ? sine(t) : input == Input::lowSine ? sine(t, 110.0) : 0.0f;
}

// Holds the first channel only; both channels are fed the same signal. segmentStarts has one entry
// more than there are segments, the last being the end of the run.
struct Run
{
    std::vector<float> input, output;
    std::vector<long> segmentStarts;
    int latency = 0;
};

// Plays the segments through a freshly prepared processor in blocks of the prepared size.
Run play(const std::vector<Segment>& segments, const std::function<void(AppState&)>& setUp = {})
{
    Processor p;
    if (setUp)
        setUp(p.getAppState());
    p.prepareToPlay(rate, blockSize);
    Run run;
    run.latency = p.getLatencySamples();
    juce::AudioBuffer<float> block(2, blockSize);
    juce::MidiBuffer midi;
    long t = 0;
    for (const auto& segment : segments)
    {
        run.segmentStarts.push_back(t);
        for (int b = 0; b < segment.blocks; ++b, t += blockSize)
        {
            for (int i = 0; i < blockSize; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    block.setSample(ch, i, inputSample(segment.input, t + i));
            run.input.insert(run.input.end(), block.getReadPointer(0), block.getReadPointer(0) + blockSize);
            if (segment.bypassed)
                p.processBlockBypassed(block, midi);
            else
                p.processBlock(block, midi);
            run.output.insert(run.output.end(), block.getReadPointer(0), block.getReadPointer(0) + blockSize);
        }
    }
    run.segmentStarts.push_back(t);
    return run;
}

// Covers from up to but not including to; an empty range gives 0.
float peakBetween(const std::vector<float>& samples, long from, long to)
{
    float peak = 0.0f;
    for (long t = from; t < to; ++t)
        peak = juce::jmax(peak, std::abs(samples[size_t(t)]));
    return peak;
}
} // namespace

TEST(Bypass, SwitchesPlayNeitherOldInputNorOldState)
{
    struct Case
    {
        const char* name;
        std::vector<Segment> segments; // the last one must come out silent
    };
    const Case cases[] = {
        {"entering bypass plays nothing from an earlier bypassed stretch",
         {{true, Input::sine, 40}, {false, Input::silence, 100}, {true, Input::silence, 20}}},
        {"leaving bypass plays nothing the steps held from before it",
         {{false, Input::sine, 40}, {true, Input::silence, 100}, {false, Input::silence, 20}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto run = play(c.segments);
        const auto& starts = run.segmentStarts;
        // The last two entries bound the final segment. Its input is silent, so anything louder
        // than the tolerance was held over from earlier.
        EXPECT_LE(peakBetween(run.output, starts[starts.size() - 2], starts.back()), 1e-6f);
    }
}

// At defaults processed and dry are nearly equal, so a too short crossfade hides there; with the
// processing well away from dry the switch's largest step must stay near the steady signal's.
TEST(Bypass, EverySwitchIsSmoothAndBypassedAudioIsTheDelayedInput)
{
    const struct
    {
        const char* name;
        Input input;
        std::function<void(AppState&)> setUp;
    } settings[] = {
        {"defaults", Input::sine, {}},
        {"processing far from dry: a low sine some 50 dB down", Input::lowSine,
         [](AppState& state)
         {
             setParameter(state, "compressorThreshold", -40.0f);
             setParameter(state, "compressorOutputGain", -20.0f);
             setParameter(state, "outputLevel", -6.0f);
         }},
    };
    for (const auto& setting : settings)
    {
        SCOPED_TRACE(setting.name);
        const auto in = setting.input;
        const std::vector<Segment> toggling{{false, in, 30}, {true, in, 30},  {false, in, 30},
                                            {true, in, 30},  {false, in, 30}, {true, in, 2}};
        const auto run = play(toggling, setting.setUp);
        const auto uninterrupted = play({{false, in, 152}}, setting.setUp);
        const int latency = run.latency;
        ASSERT_EQ(uninterrupted.latency, latency);

        // Once the steps have settled (the first switch comes at block 30), no step is steeper than
        // the steeper of the dry and the steady processed signal, but for a little.
        const auto steepestStep = [](const std::vector<float>& samples, long from, long to, long& at)
        {
            float steepest = 0.0f;
            for (long t = from; t < to; ++t)
                if (std::abs(samples[size_t(t)] - samples[size_t(t - 1)]) > steepest)
                {
                    steepest = std::abs(samples[size_t(t)] - samples[size_t(t - 1)]);
                    at = t;
                }
            return steepest;
        };
        long steadyAt = 0, steepestAt = 0;
        const float steady = juce::jmax(
            steepestStep(uninterrupted.input, 10 * blockSize, long(uninterrupted.input.size()), steadyAt),
            steepestStep(uninterrupted.output, 10 * blockSize, long(uninterrupted.output.size()), steadyAt));
        const float steepest = steepestStep(run.output, 10 * blockSize, long(run.output.size()), steepestAt);
        EXPECT_LT(steepest, 1.1f * steady) << "a click at sample " << steepestAt;

        for (size_t s = 1; s + 1 < toggling.size(); ++s)
        {
            SCOPED_TRACE("segment " + std::to_string(s));
            const long settled = run.segmentStarts[s] + 4800, end = run.segmentStarts[s + 1];
            for (long t = settled; t < end; ++t)
                if (toggling[s].bypassed)
                    ASSERT_EQ(run.output[size_t(t)], run.input[size_t(t - latency)]) << "sample " << t;
                else
                    // Back from bypass the steps start afresh and soon sound as if never interrupted.
                    ASSERT_NEAR(run.output[size_t(t)], uninterrupted.output[size_t(t)], 1e-3f)
                        << "sample " << t;
        }
    }
}

TEST(Bypass, DelayGivesBackEverySampleExactlyAsItCame)
{
    Processor owner;
    // The pipeline needs an AppState, which the processor owns and so must outlive it. Latency
    // reports are ignored here and read back below.
    DspPipeline pipeline(owner.getAppState(), [](int) {});
    pipeline.prepare(rate, blockSize, 2);
    const int latency = pipeline.getLastReportedLatency();
    const float big = std::numeric_limits<float>::max();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Neighbours at both ends of the float range, a lone NaN and infinities.
    const std::vector<float> special{big, -big, big, 0.25f, nan, 0.5f, inf, -inf, -big, 0.0f};

    std::vector<float> input(4 * blockSize, 0.0f), output;
    // The special values sit at samples 100 to 109 of 2048. With a latency below 1024 all of them
    // come out again before the input ends.
    ASSERT_LT(latency, 2 * blockSize);
    std::copy(special.begin(), special.end(), input.begin() + 100);
    for (size_t start = 0; start < input.size(); start += blockSize)
    {
        const int n = static_cast<int>(juce::jmin(size_t(blockSize), input.size() - start));
        juce::AudioBuffer<float> block(2, n);
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom(ch, 0, input.data() + start, n);
        pipeline.processBypassed(block);
        output.insert(output.end(), block.getReadPointer(0), block.getReadPointer(0) + n);
    }
    // Compares bytes because a NaN is not equal even to itself, and because == would take -0.0 for
    // 0.0. The first latency samples have no input to match and are skipped.
    for (size_t t = size_t(latency); t < output.size(); ++t)
        ASSERT_EQ(std::memcmp(&output[t], &input[t - size_t(latency)], sizeof(float)), 0)
            << "sample " << t << ": " << output[t] << " for " << input[t - size_t(latency)];
}

// While bypassed nothing is reduced: the reduction meters fall to rest with their own release, as
// the level meters do, and show reduction again once processing resumes.
TEST(Bypass, ReductionMetersRestWhileBypassedAndResumeAfter)
{
    Processor p;
    auto& state = p.getAppState();
    setVoicePreset(state, false);
    setParameter(state, "compressorThreshold", -30.0f);
    setParameter(state, "deEsserReduction", 0.28f);
    p.prepareToPlay(rate, blockSize);
    juce::AudioBuffer<float> block(2, blockSize);
    juce::MidiBuffer midi;
    juce::int64 t = 0;
    const auto play = [&](bool bypassed, int blocks)
    {
        for (int b = 0; b < blocks; ++b, t += blockSize)
        {
            // A loud voice under a strong hiss, for the de-esser.
            TestSignals::fillVoiceLike(block, rate, t, 0.3f);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    block.getWritePointer(ch)[i] +=
                        0.5f * static_cast<float>(std::sin(juce::MathConstants<double>::twoPi * 10000.0 *
                                                           static_cast<double>(t + i) / rate));
            if (bypassed)
                p.processBlockBypassed(block, midi);
            else
                p.processBlock(block, midi);
        }
    };
    auto& compressor = *state.compressorMonitor;
    auto& deEsser = *state.deEsserMonitor;
    const auto reducing = [&]
    { return compressor.getTargetValue() < 0.9f && deEsser.getTargetValue() > 0.1f; };

    play(false, 100);
    ASSERT_TRUE(reducing()) << compressor.getTargetValue() << ", " << deEsser.getTargetValue();
    // The meters show the reduction they were given. The monitors take the real clock from the
    // audio thread; the test's readings run ahead of it, so that the blocks move nothing meanwhile.
    const auto showAt = [&](double nowMs)
    {
        compressor.update(nowMs);
        deEsser.update(nowMs);
    };
    showAt(juce::Time::getMillisecondCounterHiRes() + 5000.0);
    const float compressorShown = compressor.getCurrentValue(), deEsserShown = deEsser.getCurrentValue();

    play(true, 188); // two seconds
    EXPECT_EQ(compressor.getTargetValue(), compressor.getRestValue());
    EXPECT_EQ(deEsser.getTargetValue(), deEsser.getRestValue());
    // Each falls with its own release: part of the way after a tenth of a second, at rest after two.
    const double bypassedAt = juce::Time::getMillisecondCounterHiRes();
    showAt(bypassedAt + 100.0);
    EXPECT_GT(compressor.getCurrentValue(), compressorShown);
    EXPECT_LT(compressor.getCurrentValue(), 0.9f * compressor.getRestValue());
    EXPECT_LT(deEsser.getCurrentValue(), deEsserShown);
    EXPECT_GT(deEsser.getCurrentValue(), 0.1f);
    showAt(bypassedAt + 2000.0);
    EXPECT_NEAR(compressor.getCurrentValue(), compressor.getRestValue(), 0.005f);
    EXPECT_NEAR(deEsser.getCurrentValue(), deEsser.getRestValue(), 0.005f);
    play(false, 100);
    EXPECT_TRUE(reducing()) << compressor.getTargetValue() << ", " << deEsser.getTargetValue();
}
