#include "engine/DspPipeline.h"
#include "engine/Processor.h"

#include "support/SetParameter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// A processor only provides the parameter tree; the pipeline under test is our own.
struct PipelineFixture : ::testing::Test
{
    // The order of these members matters. The state refers into owner, and the pipeline uses both
    // the state and the reports, so it is built last and destroyed first.
    Processor owner;
    AppState& state = owner.getAppState();
    std::vector<int> reports;
    DspPipeline pipeline{state, [this](int n) { reports.push_back(n); }};
};

juce::AudioBuffer<float> noise(int channels, int samples, int seed = 1)
{
    // A fixed seed makes every run identical. The samples lie between -0.5 and 0.5, with an RMS of
    // about 0.29.
    juce::Random random(seed);
    juce::AudioBuffer<float> b(channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample(ch, i, random.nextFloat() - 0.5f);
    return b;
}

void expectSame(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // The sizes are checked first, since the loops index both buffers by the size of a. A failed
    // ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(a.getNumChannels(), b.getNumChannels());
    ASSERT_EQ(a.getNumSamples(), b.getNumSamples());
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ(a.getSample(ch, i), b.getSample(ch, i)) << "channel " << ch << " sample " << i;
}

// Processed and bypassed blocks both leave the audio exactly as it was.
void expectAudioUntouched(DspPipeline& pipeline, int samples)
{
    auto buffer = noise(2, samples);
    const auto original = buffer;
    pipeline.process(buffer);
    expectSame(buffer, original);
    // The same buffer goes through a second time, so each check compares against the untouched
    // copy taken at the start.
    pipeline.processBypassed(buffer);
    expectSame(buffer, original);
}
} // namespace

TEST_F(PipelineFixture, RefusedPreparesPassAudioUntouched)
{
    struct Case
    {
        const char* name;
        double rate;
        int channels;
    };
    // Covers a rate just under the lowest accepted one, a NaN, which fails every ordinary
    // comparison, and a stream without channels.
    const Case cases[] = {{"just below 44.1 kHz", 44099.9, 2},
                          {"not a number", std::numeric_limits<double>::quiet_NaN(), 2},
                          {"no channels", 48000.0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from a working pipeline, so the refusal has to undo an earlier prepare
        // and withdraw the latency already reported.
        pipeline.prepare(44100.0, 512, 2);
        ASSERT_TRUE(pipeline.getIsPrepared());
        reports.clear();
        pipeline.prepare(c.rate, 512, c.channels);
        EXPECT_FALSE(pipeline.getIsPrepared());
        EXPECT_EQ(reports, std::vector<int>{0}) << "the audio passes undelayed";

        // A non-zero target is planted first. Reading 0 afterwards then shows that the pipeline
        // wrote it, even though the blocks passed through were noise.
        state.inputLevelMonitor->setTargetValue(0.7f);
        expectAudioUntouched(pipeline, 512);
        EXPECT_EQ(state.inputLevelMonitor->getTargetValue(), 0.0f);
        EXPECT_EQ(state.outputLevelMonitor->getTargetValue(), 0.0f);
    }
}

TEST_F(PipelineFixture, BeforeAnyPrepareAudioIsUntouched)
{
    expectAudioUntouched(pipeline, 300);
}

// Where nothing is processed nothing is measured or reduced: every meter goes to rest.
TEST(DspPipeline, NothingProcessedSendsEveryMeterToRest)
{
    const struct
    {
        const char* name;
        double rate; // 0: never prepared
        int samples;
    } cases[] = {
        {"an empty block", 48000.0, 0}, {"a refused stream", 8000.0, 256}, {"never prepared", 0.0, 256}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Processor owner;
        auto& state = owner.getAppState();
        DspPipeline pipeline(state, [](int) {});
        if (c.rate > 0.0)
            pipeline.prepare(c.rate, 256, 2);
        ValueARMonitor<float>* const monitors[] = {state.inputLevelMonitor.get(),
                                                   state.outputLevelMonitor.get(),
                                                   state.compressorMonitor.get(), state.deEsserMonitor.get()};
        for (auto* monitor : monitors)
            monitor->setTargetValue(0.5f);
        auto block = noise(2, c.samples);
        pipeline.process(block);
        for (auto* monitor : monitors)
            EXPECT_EQ(monitor->getTargetValue(), monitor->getRestValue());
    }
}

TEST_F(PipelineFixture, ProcessedBlocksSetBothLevelMonitors)
{
    pipeline.prepare(48000.0, 256, 2);
    juce::AudioBuffer<float> buffer(2, 256);
    buffer.clear();
    // Only the left channel carries signal, a constant 0.5 with an RMS of 0.5. Expecting exactly
    // that shows the louder channel is taken, as an average over both would give 0.25.
    for (int i = 0; i < 256; ++i)
        buffer.setSample(0, i, 0.5f);
    pipeline.process(buffer);
    EXPECT_FLOAT_EQ(state.inputLevelMonitor->getTargetValue(), 0.5f);
    EXPECT_GT(state.outputLevelMonitor->getTargetValue(), 0.0f);
}

// A new stream starts the meters from rest: levels of the old stream must not linger.
TEST_F(PipelineFixture, PrepareSendsTheLevelMonitorsToRest)
{
    pipeline.prepare(48000.0, 256, 2);
    auto loud = noise(2, 256);
    pipeline.process(loud);
    // Confirms that the meters have really moved; otherwise the zeros after the second prepare
    // would prove nothing.
    ASSERT_GT(state.inputLevelMonitor->getTargetValue(), 0.1f);
    ASSERT_GT(state.outputLevelMonitor->getTargetValue(), 0.0f);
    pipeline.prepare(44100.0, 512, 2);
    EXPECT_EQ(state.inputLevelMonitor->getTargetValue(), 0.0f);
    EXPECT_EQ(state.outputLevelMonitor->getTargetValue(), 0.0f);
}

TEST(DspPipeline, OrderFromRawValue)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The fraction is cut off, so 5.99 gives 5 and -0.5 gives 0. Values of 6 and above fall back
    // to 0 instead of being clamped to 5, as do NaN and the infinities. The range has to be tested
    // before converting, because casting 1e30 to int is undefined.
    const std::pair<float, int> cases[] = {{2.7f, 2},  {2.0f, 2}, {5.99f, 5}, {0.0f, 0},
                                           {-0.5f, 0}, {6.0f, 0}, {-1.0f, 0}, {nan, 0},
                                           {inf, 0},   {-inf, 0}, {1e30f, 0}, {4.0f, 4}};
    for (const auto& [raw, order] : cases)
        EXPECT_EQ(DspPipeline::orderFromRawValue(raw), order) << raw;
}

TEST_F(PipelineFixture, PrepareReportsTheTotalAndForcesItAtTheEnd)
{
    pipeline.prepare(44100.0, 512, 2);
    ASSERT_FALSE(reports.empty());
    const int total = pipeline.getLastReportedLatency();
    EXPECT_GE(total, 0);
    // The prepare ends with the forced report of the total, whatever the steps reported before.
    EXPECT_EQ(reports.back(), total);

    // Same stream again, with full-size blocks in between: only the forced total.
    auto buffer = noise(2, 512);
    for (int i = 0; i < 4; ++i)
        pipeline.process(buffer);
    reports.clear();
    pipeline.prepare(44100.0, 512, 2);
    // The total has not changed since the first prepare, yet it must be reported again, exactly
    // once.
    EXPECT_EQ(reports, std::vector<int>{total});
}

// Sends a single impulse through bypass and checks every output sample, so that a wrong delay, a
// repeat or a lost sample at a block boundary shows up. The comparison is exact, because bypass
// may only delay the signal and not scale it.
TEST_F(PipelineFixture, BypassDelaysByExactlyTheReportedLatencyAtEveryBlockSize)
{
    for (int blockSize : {1, 7, 32, 64, 100, 256, 480, 512, 1024})
    {
        SCOPED_TRACE(blockSize);
        pipeline.prepare(48000.0, blockSize, 2);
        const int latency = pipeline.getLastReportedLatency();
        // Long enough for the impulse to come out at latency + 5, with some blocks of silence
        // behind it to reveal a repeat.
        const int length = latency + 3 * blockSize + 10;
        const int impulseAt = 5;

        std::vector<float> out;
        for (int start = 0; start < length; start += blockSize)
        {
            juce::AudioBuffer<float> block(2, blockSize);
            block.clear();
            for (int i = 0; i < blockSize; ++i)
                if (start + i == impulseAt)
                {
                    block.setSample(0, i, 1.0f);
                    // The right channel gets the opposite sign, so swapped or mixed channels are
                    // caught as well.
                    block.setSample(1, i, -1.0f);
                }
            pipeline.processBypassed(block);
            for (int i = 0; i < blockSize; ++i)
            {
                out.push_back(block.getSample(0, i));
                ASSERT_EQ(block.getSample(1, i), -block.getSample(0, i));
            }
        }
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], static_cast<int>(i) == impulseAt + latency ? 1.0f : 0.0f) << "sample " << i;
    }
}

TEST(MeasureRmsLevel, LargestChannelRms)
{
    // A negative start cannot be a level, so reading 0 proves that the silent buffer was measured
    // and the value written.
    float level = -1.0f;
    juce::AudioBuffer<float> buffer(2, 64);
    buffer.clear();
    measureRmsLevel(level, buffer);
    EXPECT_EQ(level, 0.0f);

    for (int i = 0; i < 64; ++i)
    {
        buffer.setSample(0, i, 0.5f);
        buffer.setSample(1, i, 0.0f);
    }
    measureRmsLevel(level, buffer);
    EXPECT_FLOAT_EQ(level, 0.5f);

    // The right channel now has an RMS of 0.8 against 0.5 on the left, so the result must switch
    // to the other channel.
    for (int i = 0; i < 64; ++i)
        buffer.setSample(1, i, i % 2 == 0 ? 0.8f : -0.8f);
    measureRmsLevel(level, buffer);
    EXPECT_FLOAT_EQ(level, 0.8f);

    // The whole block counts, whichever part of it carries the signal.
    for (const int loudHalf : {0, 1})
    {
        SCOPED_TRACE(loudHalf == 0 ? "first half" : "second half");
        buffer.clear();
        for (int i = 32 * loudHalf; i < 32 * (loudHalf + 1); ++i)
            buffer.setSample(1, i, 0.5f);
        // With 32 of 64 samples at 0.5 the mean square is 0.125, and its root is about 0.354.
        measureRmsLevel(level, buffer);
        EXPECT_FLOAT_EQ(level, 0.5f / std::sqrt(2.0f));
    }

    juce::AudioBuffer<float> noChannels(0, 64), noSamples(2, 0);
    measureRmsLevel(level, noChannels);
    EXPECT_EQ(level, 0.0f);
    // The previous check left 0 here. Without a new non-zero value, the next one would pass even
    // if nothing were written.
    level = 1.0f;
    measureRmsLevel(level, noSamples);
    EXPECT_EQ(level, 0.0f);
}

TEST(DspPipelineOrder, CompressorSeesTheEqOnlyWhenTheEqComesFirst)
{
    // A +6 dB bell on a tone well above the threshold: after the compressor it adds its full 6 dB,
    // before it the compressor takes most of it back.
    auto outputLevel = [](int order)
    {
        Processor p;
        auto& state = p.getAppState();
        setParameter(state, "bellFrequency", 1000.0f);
        setParameter(state, "bellGain", 6.0f);
        setParameter(state, "compressorThreshold", -30.0f);
        setParameter(state, "dspOrderSelector", static_cast<float>(order));
        p.prepareToPlay(48000.0, 480);
        juce::AudioBuffer<float> block(2, 480);
        juce::MidiBuffer midi;
        double squares = 0.0;
        // Renders two seconds and measures only the last half second, once the compressor has
        // settled. A block of 480 samples is 10 full cycles of the tone, so each block's RMS is
        // independent of phase.
        for (int b = 0; b < 200; ++b)
        {
            TestSignals::fillSine(block, 1000.0, 48000.0, 0.1f, b * 480);
            p.processBlock(block, midi);
            if (b >= 150)
                squares += std::pow(block.getRMSLevel(0, 0, 480), 2.0f);
        }
        return juce::Decibels::gainToDecibels(std::sqrt(squares / 50.0));
    };

    double eqAfter = 0.0, eqBefore = 0.0;
    // Every order is rendered by its own processor, so no compressor state passes between them.
    const double levels[6] = {outputLevel(0), outputLevel(1), outputLevel(2),
                              outputLevel(3), outputLevel(4), outputLevel(5)};
    for (int order : {0, 1, 3}) // Comp before EQ
        eqAfter += levels[order] / 3.0;
    for (int order : {2, 4, 5}) // EQ before Comp
        eqBefore += levels[order] / 3.0;
    // Each level must match its group's mean closely, so only the relative place of compressor and
    // EQ matters, not where the remaining step sits.
    for (int order = 0; order < 6; ++order)
        EXPECT_NEAR(levels[order], (order == 0 || order == 1 || order == 3) ? eqAfter : eqBefore, 0.05)
            << order;
    // A gap of 4 dB means that about 2 of the bell's 6 dB survive when the compressor follows it;
    // the tolerance allows 1 to 3 dB.
    EXPECT_NEAR(eqAfter - eqBefore, 4.0, 1.0);
}

// The steps hold only what the last prepare announced: in a block with more channels the extra ones
// pass untouched, processed or bypassed, and the prepared ones come out as from a block of the
// prepared width. Through the pipeline and through the processor, as hosts send them.
TEST(DspPipeline, ChannelsBeyondThePreparedOnesPassUntouched)
{
    constexpr double rate = 48000.0;
    constexpr int maximumBlock = 512;
    const struct
    {
        int prepared, sent, length;
        bool throughProcessor;
    } cases[] = {
        {1, 4, 256, false}, {2, 8, 512, false}, {2, 3, 700, false}, // longer than prepared
        {1, 2, 256, true},  {2, 8, 333, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message()
                     << "prepared " << c.prepared << ", sent " << c.sent << " x " << c.length
                     << (c.throughProcessor ? ", through the processor" : ""));
        Processor referenceOwner, wideOwner;
        for (auto* owner : {&referenceOwner, &wideOwner})
        {
            setParameter(owner->getAppState(), "bellGain", 4.0f);
            setParameter(owner->getAppState(), "compressorThreshold", -20.0f);
        }
        DspPipeline reference(referenceOwner.getAppState(), [](int) {});
        DspPipeline wide(wideOwner.getAppState(), [](int) {});
        if (c.throughProcessor)
            for (auto* owner : {&referenceOwner, &wideOwner})
            {
                const auto set =
                    c.prepared == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
                juce::AudioProcessor::BusesLayout layout;
                layout.inputBuses.add(set);
                layout.outputBuses.add(set);
                ASSERT_TRUE(owner->setBusesLayout(layout));
                owner->prepareToPlay(rate, maximumBlock);
            }
        else
            for (auto* pipeline : {&reference, &wide})
                pipeline->prepare(rate, maximumBlock, c.prepared);

        juce::MidiBuffer midi;
        const auto run =
            [&](Processor& owner, DspPipeline& pipeline, juce::AudioBuffer<float>& block, bool bypassed)
        {
            if (c.throughProcessor)
                bypassed ? owner.processBlockBypassed(block, midi) : owner.processBlock(block, midi);
            else
                bypassed ? pipeline.processBypassed(block) : pipeline.process(block);
        };
        for (int b = 0; b < 12; ++b)
        {
            SCOPED_TRACE("block " + std::to_string(b));
            const bool bypassed = b >= 5 && b < 8;
            const auto input = noise(c.sent, c.length, b + 1);
            auto wideBlock = input;
            juce::AudioBuffer<float> narrowBlock(c.prepared, c.length);
            for (int ch = 0; ch < c.prepared; ++ch)
                narrowBlock.copyFrom(ch, 0, input, ch, 0, c.length);
            run(referenceOwner, reference, narrowBlock, bypassed);
            run(wideOwner, wide, wideBlock, bypassed);
            for (int ch = 0; ch < c.sent; ++ch)
                for (int i = 0; i < c.length; ++i)
                    ASSERT_TRUE(TestSignals::sameBits(wideBlock.getSample(ch, i),
                                                      ch < c.prepared ? narrowBlock.getSample(ch, i)
                                                                      : input.getSample(ch, i)))
                        << "channel " << ch << " sample " << i;
        }
    }
}
