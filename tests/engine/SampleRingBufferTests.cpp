/*
 * Pins down the behaviour of a mono history ring that a writer fills from audio blocks while a
 * reader copies it out in time order, oldest sample first. The two sides coordinate through a
 * sequence number: a push or a clear raises it by two, and an odd value means that a write is
 * under way, so copyTo can refuse a copy that might be torn. The early tests check stored values,
 * positions and sequence numbers on one thread; the last one runs a real writer against a reader.
 */
#include "engine/SampleRingBuffer.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

namespace
{
// Each channel gets the same ramp, start, start + 1 and so on, so a sample's value tells its
// position and the channel average equals the ramp.
juce::AudioBuffer<float> counting(int channels, int samples, float start)
{
    juce::AudioBuffer<float> b(channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample(ch, i, start + static_cast<float>(i));
    return b;
}

// For use while no writer is running: a refused copy is recorded as a failure here, yet the vector
// is still returned.
std::vector<float> snapshot(const SampleRingBuffer& ring)
{
    std::vector<float> copy(static_cast<size_t>(ring.size));
    EXPECT_TRUE(ring.copyTo(copy.data()));
    return copy;
}
} // namespace

TEST(SampleRingBuffer, StartsSilentAt44100)
{
    SampleRingBuffer ring(2048);
    EXPECT_EQ(ring.sampleRate.load(), 44100.0f);
    for (float s : snapshot(ring))
        ASSERT_EQ(s, 0.0f);
}

TEST(SampleRingBuffer, PushStoresTheChannelAverage)
{
    SampleRingBuffer ring(8);
    juce::AudioBuffer<float> stereo(2, 3);
    for (int i = 0; i < 3; ++i)
    {
        stereo.setSample(0, i, 1.0f);
        stereo.setSample(1, i, 0.0f);
    }
    ring.push(stereo);
    auto mono = counting(1, 2, -0.25f);
    ring.push(mono);
    // Five samples went into eight slots, so the three oldest are still silent. The stereo frames
    // average to (1 + 0) / 2 = 0.5, and the mono ones are stored unchanged.
    const std::vector<float> expected{0, 0, 0, 0.5f, 0.5f, 0.5f, -0.25f, 0.75f};
    EXPECT_EQ(snapshot(ring), expected);
    EXPECT_EQ(ring.sequence.load(), 4u);
}

// The host's input reaches the history unchecked; what the displays read must stay finite, and a
// bad sample must not take its neighbours on the other channels with it.
TEST(SampleRingBuffer, NonFiniteSamplesCountAsSilence)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A bad sample counts as zero but its channel still counts in the divisor: NaN beside 0.5
    // gives (0 + 0.5) / 2 = 0.25. In the last row the plain float sum would be infinite although
    // the average fits.
    const struct
    {
        const char* name;
        float left, right, stored;
    } rows[] = {
        {"NaN on the left", nan, 0.5f, 0.25f},
        {"+inf on the right", 0.5f, inf, 0.25f},
        {"-inf", -inf, -0.5f, -0.25f},
        {"both NaN", nan, nan, 0.0f},
        {"infinities of both signs", inf, -inf, 0.0f},
        {"huge finite samples whose sum overflows a float", 3.0e38f, 3.0e38f, 3.0e38f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        SampleRingBuffer ring(4);
        juce::AudioBuffer<float> stereo(2, 2);
        stereo.setSample(0, 0, row.left);
        stereo.setSample(1, 0, row.right);
        // An ordinary second frame shows that the bad one does not spill over into later samples.
        stereo.setSample(0, 1, 1.0f);
        stereo.setSample(1, 1, 0.0f);
        ring.push(stereo);
        const std::vector<float> expected{0.0f, 0.0f, row.stored, 0.5f};
        EXPECT_EQ(snapshot(ring), expected);
    }
}

TEST(SampleRingBuffer, LongPushWrapsAndKeepsTheNewest)
{
    SampleRingBuffer ring(2048);
    ring.push(counting(1, 3000, 0.0f));
    EXPECT_EQ(ring.writeIndex.load(), 3000 % 2048);
    EXPECT_EQ(ring.sequence.load(), 2u);
    const auto copy = snapshot(ring);
    // Of the samples 0 to 2999 the last 2048 remain, so the oldest is 952, which is also the write
    // index after wrapping.
    EXPECT_EQ(copy.front(), 3000.0f - 2048.0f);
    EXPECT_EQ(copy.back(), 2999.0f);
}

TEST(SampleRingBuffer, EmptyPushChangesNothing)
{
    SampleRingBuffer ring(16);
    juce::AudioBuffer<float> noChannels(0, 10), noSamples(2, 0);
    ring.push(noChannels);
    ring.push(noSamples);
    EXPECT_EQ(ring.sequence.load(), 0u);
    EXPECT_EQ(ring.writeIndex.load(), 0);
}

TEST(SampleRingBuffer, ClearZeroesAndKeepsThePosition)
{
    SampleRingBuffer ring(16);
    ring.push(counting(1, 5, 1.0f));
    ring.clear();
    EXPECT_EQ(ring.writeIndex.load(), 5);
    // Two for the push and two for the clear, so a reader that overlaps a clear notices it as
    // well.
    EXPECT_EQ(ring.sequence.load(), 4u);
    for (float s : snapshot(ring))
        ASSERT_EQ(s, 0.0f);
    ring.push(counting(1, 1, 9.0f));
    EXPECT_EQ(snapshot(ring).back(), 9.0f);
    EXPECT_EQ(ring.writeIndex.load(), 6);
}

TEST(SampleRingBuffer, ReaderRejectsAWriteInProgressOrOneThatHappenedMeanwhile)
{
    SampleRingBuffer ring(16);
    std::vector<float> copy(16, -1.0f);
    ring.sequence.store(3); // a writer is half way through
    EXPECT_FALSE(ring.copyTo(copy.data()));
    ring.sequence.store(4);
    EXPECT_TRUE(ring.copyTo(copy.data()));
}

TEST(SampleRingBuffer, ConcurrentReadsAreConsistentOrRejected)
{
    // Every block is a constant, so a consistent copy holds at most two distinct runs of values
    // in time order; a torn copy must be reported as such.
    SampleRingBuffer ring(256);
    std::atomic<bool> done{false};
    std::thread writer(
        [&]
        {
            juce::AudioBuffer<float> block(1, 256);
            for (int n = 1; n <= 20000; ++n)
            {
                block.clear();
                for (int i = 0; i < 256; ++i)
                    block.setSample(0, i, static_cast<float>(n));
                ring.push(block);
            }
            done = true;
        });
    std::vector<float> copy(256);
    while (!done)
    {
        // A refused copy may hold a mixture of blocks, so its content is not examined.
        if (!ring.copyTo(copy.data()))
            continue;
        for (size_t i = 1; i < copy.size(); ++i)
            ASSERT_GE(copy[i], copy[i - 1]);
        ASSERT_LE(copy.back() - copy.front(), 1.0f);
    }
    writer.join();
    // After the join nothing writes any more, so this copy has to succeed and hold the last block
    // throughout.
    EXPECT_TRUE(ring.copyTo(copy.data()));
    EXPECT_EQ(copy.front(), 20000.0f);
}
