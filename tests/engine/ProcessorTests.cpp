/*
 * Checks the processor as its host and its editor's data would meet it: log lines, pass-through,
 * input and output histories, bus layouts, programs, tail and latency. Most tests build a new
 * processor, feed it a known ramp, and read the results from the processed buffer or from the two
 * ring buffers in the application state. Processing overwrites the buffer in place, so expected
 * input values are taken before the call. Whether prepareToPlay ran, and with which rate, decides
 * if a block is changed or passes untouched.
 */
#include "engine/Processor.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using Set = juce::AudioChannelSet;

// Each set becomes one bus. An empty list therefore means no bus at all, which differs from one
// bus that is disabled.
juce::AudioProcessor::BusesLayout layout(std::initializer_list<Set> inputs,
                                         std::initializer_list<Set> outputs)
{
    juce::AudioProcessor::BusesLayout l;
    for (const auto& s : inputs)
        l.inputBuses.add(s);
    for (const auto& s : outputs)
        l.outputBuses.add(s);
    return l;
}

// Keeps the latency as it stands at the moment of each callback, and ignores changes that are not
// about latency.
struct LatencyListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor* p, const ChangeDetails& details) override
    {
        if (details.latencyChanged)
            reported.push_back(p->getLatencySamples());
    }
    std::vector<int> reported;
};

// Channel 0 climbs by 0.001 a sample and any other channel is -0.5 times that. The stereo mean is
// thus a quarter of channel 0, which tells it apart from either channel alone: at the 100th
// sample, 0.1 and -0.05 average to 0.025.
juce::AudioBuffer<float> ramp(int channels, int samples)
{
    juce::AudioBuffer<float> b(channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample(ch, i, 0.001f * static_cast<float>(i + 1) * (ch == 0 ? 1.0f : -0.5f));
    return b;
}
} // namespace

TEST(Processor, LogsItsLifeCycle)
{
    // Must exist before the processor, whose constructor already logs. The inner scope ends the
    // processor's life before the final comparison, so a line logged by its destructor would show
    // up as well.
    LogCapture log;
    {
        Processor p;
        EXPECT_EQ(log.lines, juce::StringArray{"Plugin instance created"});
        p.prepareToPlay(44100.0, 512);
        p.releaseResources();
    }
    const juce::StringArray expected{"Plugin instance created",
                                     "prepareToPlay called with sampleRate: 44100 and samplesPerBlock: 512 "
                                     "and numInputChannels: 2",
                                     "prepareToPlay completed successfully", "releaseResources called"};
    EXPECT_EQ(log.lines, expected);
}

TEST(Processor, RefusedRateStillLogsSuccessAndPassesAudioThrough)
{
    LogCapture log;
    Processor p;
    p.prepareToPlay(32000.0, 256);
    EXPECT_EQ(log.lines[1], "prepareToPlay called with sampleRate: 32000 and samplesPerBlock: 256 and "
                            "numInputChannels: 2");
    EXPECT_EQ(log.lines[2], "prepareToPlay completed successfully");
    EXPECT_FALSE(p.getPipeline().getIsPrepared());
    // The histories take the new rate even though the pipeline refuses it.
    EXPECT_FLOAT_EQ(p.getAppState().inputRingBuffer->sampleRate.load(), 32000.0f);
    EXPECT_FLOAT_EQ(p.getAppState().outputRingBuffer->sampleRate.load(), 32000.0f);

    auto buffer = ramp(2, 256);
    const auto original = buffer;
    juce::MidiBuffer midi;
    p.processBlock(buffer, midi);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(buffer.getSample(ch, i), original.getSample(ch, i));
}

TEST(Processor, UnpreparedProcessingStillFeedsBothHistories)
{
    Processor p;
    auto& state = p.getAppState();
    EXPECT_FLOAT_EQ(state.inputRingBuffer->sampleRate.load(), 44100.0f);

    auto buffer = ramp(2, 100);
    juce::MidiBuffer midi;
    p.processBlock(buffer, midi);

    // The copies are 2048 samples long, with the newest at the end; a block of 100 fills only the
    // last 100 places.
    std::vector<float> in(2048), out(2048);
    ASSERT_TRUE(state.inputRingBuffer->copyTo(in.data()));
    ASSERT_TRUE(state.outputRingBuffer->copyTo(out.data()));
    // Newest last: the channel average of the untouched block, in both.
    EXPECT_FLOAT_EQ(in.back(), 0.1f * 0.25f);
    EXPECT_FLOAT_EQ(out.back(), in.back());
    // A new ring starts writing at 0, so the index equals the number of samples written.
    EXPECT_EQ(state.inputRingBuffer->writeIndex.load(), 100);
}

// Prepared, the histories are where input and output differ: the input one holds what the host
// sent (a bad sample counting as silence), the output one what the chain made of it.
TEST(Processor, HistoriesHoldTheInputBeforeAndTheOutputAfterProcessing)
{
    Processor p;
    auto& state = p.getAppState();
    // Takes the normalised value, where 0 is the bottom of the range and not 0 dB.
    state.parameters.getParameter("outputLevel")->setValueNotifyingHost(0.0f); // -6 dB
    p.prepareToPlay(48000.0, 128);
    juce::MidiBuffer midi;
    std::vector<float> in(2048), out(2048);
    for (int b = 0; b < 3; ++b)
    {
        SCOPED_TRACE(b);
        auto buffer = ramp(2, 128);
        // One bad sample on the right only: at index 7 the left holds 0.008, so the input history
        // must show 0.004 there.
        buffer.setSample(1, 7, std::numeric_limits<float>::quiet_NaN());
        // Worked out before processBlock, which replaces the buffer's content with the output.
        std::vector<float> sent(128);
        for (int i = 0; i < 128; ++i)
            sent[size_t(i)] = (buffer.getSample(0, i) + (i == 7 ? 0.0f : buffer.getSample(1, i))) * 0.5f;
        p.processBlock(buffer, midi);
        ASSERT_TRUE(state.inputRingBuffer->copyTo(in.data()));
        ASSERT_TRUE(state.outputRingBuffer->copyTo(out.data()));
        for (int i = 0; i < 128; ++i)
        {
            // The newest 128 samples sit at 1920 to 2047; older blocks lie before them.
            const size_t slot = 2048 - 128 + size_t(i);
            ASSERT_FLOAT_EQ(in[slot], sent[size_t(i)]) << "sample " << i;
            ASSERT_FLOAT_EQ(out[slot], (buffer.getSample(0, i) + buffer.getSample(1, i)) * 0.5f)
                << "sample " << i;
        }
    }
    // The first block fades in from silence and the rest is 6 dB down: the two differ throughout.
    EXPECT_LT(std::abs(out.back()), 0.7f * std::abs(in.back()));
}

TEST(Processor, BypassedBlocksZeroBothHistoriesAndKeepTheirPosition)
{
    Processor p;
    p.prepareToPlay(48000.0, 128);
    juce::MidiBuffer midi;
    auto buffer = ramp(2, 128);
    // Fills both histories with signal first, so that the zeros found after the bypass were really
    // put there.
    p.processBlock(buffer, midi);
    auto& state = p.getAppState();
    const int inIndex = state.inputRingBuffer->writeIndex.load();
    const int outIndex = state.outputRingBuffer->writeIndex.load();

    // The first call left processed audio in the buffer, so it is filled afresh.
    buffer = ramp(2, 128);
    p.processBlockBypassed(buffer, midi);

    std::vector<float> copy(2048);
    for (auto* ring : {state.inputRingBuffer.get(), state.outputRingBuffer.get()})
    {
        ASSERT_TRUE(ring->copyTo(copy.data()));
        for (float s : copy)
            ASSERT_EQ(s, 0.0f);
    }
    EXPECT_EQ(state.inputRingBuffer->writeIndex.load(), inIndex);
    EXPECT_EQ(state.outputRingBuffer->writeIndex.load(), outIndex);
}

TEST(Processor, IdentityProgramsAndMidi)
{
    Processor p;
    EXPECT_EQ(p.getName(), "Halcyra");
    EXPECT_FALSE(p.acceptsMidi());
    EXPECT_FALSE(p.producesMidi());
    EXPECT_TRUE(p.hasEditor());
    EXPECT_EQ(p.getNumPrograms(), 1);
    EXPECT_EQ(p.getCurrentProgram(), 0);
    // The name is built from whatever index is asked for, including negative ones and ones beyond
    // the single program.
    EXPECT_EQ(p.getProgramName(3), "Program 3");
    EXPECT_EQ(p.getProgramName(-7), "Program -7");
    // Neither call may have an effect: the current program stays 0 and keeps its generated name.
    p.setCurrentProgram(2);
    p.changeProgramName(0, "Vocal");
    EXPECT_EQ(p.getCurrentProgram(), 0);
    EXPECT_EQ(p.getProgramName(0), "Program 0");
    EXPECT_EQ(p.getNumPrograms(), 1);

    // The counts are asserted first because the lines below dereference bus 0 on each side.
    ASSERT_EQ(p.getBusCount(true), 1);
    ASSERT_EQ(p.getBusCount(false), 1);
    EXPECT_EQ(p.getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(p.getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(p.getBus(true, 0)->getDefaultLayout(), Set::stereo());
    EXPECT_EQ(p.getBus(false, 0)->getDefaultLayout(), Set::stereo());
}

TEST(Processor, TailIsTheLongestStepTailPreparedOrNot)
{
    Processor p;
    EXPECT_DOUBLE_EQ(p.getTailLengthSeconds(), 0.35);
    p.prepareToPlay(44100.0, 512);
    EXPECT_DOUBLE_EQ(p.getTailLengthSeconds(), 0.35);
}

TEST(Processor, BusLayouts)
{
    const Set stereo = Set::stereo(), mono = Set::mono(), none = Set::disabled();
    struct Case
    {
        const char* name;
        juce::AudioProcessor::BusesLayout layout;
        bool supported;
    };
    // What counts is the number of channels, not their naming, so stereo pairs with two discrete
    // channels. Zero on both sides passes too, while unequal counts or a second input bus are
    // refused.
    const Case cases[] = {
        {"stereo in, stereo out", layout({stereo}, {stereo}), true},
        {"mono in, mono out", layout({mono}, {mono}), true},
        {"stereo in, two discrete channels out", layout({stereo}, {Set::discreteChannels(2)}), true},
        {"two discrete channels to stereo", layout({Set::discreteChannels(2)}, {stereo}), true},
        {"mono in, stereo out", layout({mono}, {stereo}), false},
        {"no input, no output", layout({none}, {none}), true},
        {"no buses at all", layout({}, {}), true},
        {"no input, stereo out", layout({none}, {stereo}), false},
        {"two inputs, one output", layout({stereo, stereo}, {stereo}), false},
    };
    Processor p;
    for (const auto& c : cases)
        EXPECT_EQ(p.isBusesLayoutSupported(c.layout), c.supported) << c.name;
}

TEST(Processor, LatencyReachesTheHostOnlyWhenItChanges)
{
    Processor p;
    LatencyListener listener;
    // The processor keeps only a pointer, and the listener, declared later, is destroyed first;
    // hence the removeListener at the end.
    p.addListener(&listener);
    EXPECT_EQ(p.getLatencySamples(), 0);

    p.prepareToPlay(44100.0, 512);
    const int total = p.getPipeline().getLastReportedLatency();
    EXPECT_EQ(p.getLatencySamples(), total);
    // Each distinct value is announced once; repeating the value just reported announces nothing.
    for (size_t i = 1; i < listener.reported.size(); ++i)
        EXPECT_NE(listener.reported[i], listener.reported[i - 1]);
    // The latency starts at 0, so a total of 0 is no change and must leave the list empty.
    if (total == 0)
        EXPECT_TRUE(listener.reported.empty());
    else
        EXPECT_EQ(listener.reported.back(), total);

    const auto before = listener.reported.size();
    // Preparing the same stream again gives the same total, so the host must hear nothing new.
    p.prepareToPlay(44100.0, 512);
    EXPECT_EQ(listener.reported.size(), before);
    p.removeListener(&listener);
}
