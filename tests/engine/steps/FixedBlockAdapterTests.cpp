#include "engine/steps/FixedBlockAdapter.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
constexpr int blockSize = 256;
constexpr float tagStep = 65536.0f;

// Drives an adapter whose block callback adds a tag of the block's number to every sample, so each
// output sample tells which input sample it came from and which block processed it. Input sample t
// is (t mod 65535) + 1 on channel 0 and its negative on channel 1; every value stays exact in float.
struct TaggingAdapter
{
    TaggingAdapter()
        : adapter(
              blockSize, 2,
              [this](juce::AudioBuffer<float>& block)
              {
                  ++blocksProcessed;
                  for (int ch = 0; ch < block.getNumChannels(); ++ch)
                      juce::FloatVectorOperations::add(block.getWritePointer(ch), tag(blocksProcessed),
                                                       block.getNumSamples());
              },
              [this](int latency) { reports.push_back(latency); })
    {
    }

    static float input(int channel, long t)
    {
        return (channel == 0 ? 1.0f : -1.0f) * static_cast<float>(t % 65535 + 1);
    }
    static float tag(long blockNumber) { return tagStep * static_cast<float>((blockNumber - 1) % 64 + 1); }

    // Returns the channel-0 output of one host block of n samples.
    std::vector<float> run(int n, bool flaggedClear = false)
    {
        juce::AudioBuffer<float> block(2, n);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                block.setSample(ch, i, input(ch, inputTime + i));
        if (flaggedClear)
        {
            block.clear();
            // Leftovers behind the clear flag must not leak into the analysis.
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill(const_cast<float*>(block.getReadPointer(ch)), 7.0f, n);
            clearedFrom.push_back(inputTime);
            clearedTo.push_back(inputTime + n);
        }
        adapter.process(block);
        lastBlockWasClear = block.hasBeenCleared();
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(block.getSample(1, i), mirror(block.getSample(0, i)))
                << "channel 1 at " << inputTime + i;
        inputTime += n;
        return {block.getReadPointer(0), block.getReadPointer(0) + n};
    }

    bool wasCleared(long t) const
    {
        for (size_t i = 0; i < clearedFrom.size(); ++i)
            if (t >= clearedFrom[i] && t < clearedTo[i])
                return true;
        return false;
    }

    // Channel 1 carries the negated input under the same tag.
    static float mirror(float out)
    {
        const float blockTag = std::floor(out / tagStep) * tagStep;
        return blockTag - (out - blockTag);
    }

    // What the output at time t must be: the input from exactly one latency earlier, processed in the
    // block that the pre-roll of one latency of silence after the reset puts it in.
    static float expected(long t, const TaggingAdapter* run = nullptr)
    {
        const long source = t - latency;
        const long block = (source + latency) / blockSize;
        const bool silent = source < 0 || (run != nullptr && run->wasCleared(source));
        return (silent ? 0.0f : input(0, source)) + tag(block + 1);
    }

    static constexpr int latency = blockSize - 1;

    // Declared before the adapter, whose constructor already reports.
    std::vector<int> reports;
    int blocksProcessed = 0;
    long inputTime = 0;
    bool lastBlockWasClear = false;
    std::vector<long> clearedFrom, clearedTo;
    FixedBlockAdapter adapter;
};

// Feeds the lengths in turn and checks every output sample against the input one latency earlier:
// no sample is lost, stale or handed back twice.
void expectDelayedByOneLatency(TaggingAdapter& run, const std::vector<int>& lengths)
{
    for (const int n : lengths)
    {
        const long start = run.inputTime;
        const auto out = run.run(n);
        for (int i = 0; i < n; ++i)
            if (out[size_t(i)] != TaggingAdapter::expected(start + i, &run))
            {
                ADD_FAILURE() << "sample " << start + i << " of a block of " << n << ": got "
                              << out[size_t(i)] << ", expected " << TaggingAdapter::expected(start + i, &run);
                return;
            }
    }
}
} // namespace

TEST(FixedBlockAdapter, OneLatencyAnswersEveryBlockLengthAndIsReportedOnlyWhenMade)
{
    EXPECT_EQ(FixedBlockAdapter::latencyFor(256), 255);
    EXPECT_EQ(FixedBlockAdapter::latencyFor(1), 0);

    struct Case
    {
        const char* name;
        std::vector<int> lengths;
    };
    const auto repeated = [](int n, int times) { return std::vector<int>(size_t(times), n); };
    std::vector<Case> cases{
        {"single samples", repeated(1, 3 * blockSize)},
        {"blocks of 32", repeated(32, 30)},
        {"blocks of 100", repeated(100, 10)},
        {"blocks of 128", repeated(128, 10)},
        {"whole blocks", repeated(256, 5)},
        {"blocks of 480", repeated(480, 5)},
        {"double blocks", repeated(512, 4)},
        {"blocks of 2048", repeated(2048, 3)},
        {"whole blocks, then one off the grid", {512, 512, 100, 512, 512}},
        {"half blocks, then more than a half", {128, 128, 200, 128}},
        {"single samples, then longer blocks", {1, 1, 1, 300, 7, 1}},
        {"one block of a second", {48000, 3}},
    };
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u})
    {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> length(1, std::uniform_int_distribution<int>(1, 3000)(random));
        Case c{"random lengths", std::vector<int>(300)};
        for (auto& n : c.lengths)
            n = length(random);
        cases.push_back(c);
    }
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TaggingAdapter run;
        expectDelayedByOneLatency(run, c.lengths);
        EXPECT_EQ(run.reports, std::vector<int>{TaggingAdapter::latency});
        EXPECT_EQ(run.adapter.getLatency(), TaggingAdapter::latency);
    }
}

TEST(FixedBlockAdapter, WorkedExampleSampleBySample)
{
    // Blocks of 128: the first input sample completes the pre-roll's block, whose processed silence
    // comes out first; input 0 comes out at 255, processed in that same block.
    TaggingAdapter halves;
    EXPECT_EQ(halves.run(128), std::vector<float>(128, tagStep));
    EXPECT_EQ(halves.blocksProcessed, 1);
    auto second = std::vector<float>(127, tagStep);
    second.push_back(TaggingAdapter::input(0, 0) + tagStep);
    EXPECT_EQ(halves.run(128), second);
    EXPECT_EQ(halves.blocksProcessed, 1);
    // Input 256 completes the second block (input 1 to 256) just as its first sample is due.
    const auto third = halves.run(128);
    EXPECT_EQ(halves.blocksProcessed, 2);
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(third[size_t(i)], TaggingAdapter::input(0, i + 1) + TaggingAdapter::tag(2)) << i;
}

TEST(FixedBlockAdapter, ResetStartsAgainWithThePreRoll)
{
    TaggingAdapter run;
    expectDelayedByOneLatency(run, {480, 480, 77});
    run.adapter.reset();
    run.blocksProcessed = 0;
    run.inputTime = 0;
    expectDelayedByOneLatency(run, {512, 13, 512});
    EXPECT_EQ(run.reports, std::vector<int>{TaggingAdapter::latency}) << "a reset reports nothing";
}

TEST(FixedBlockAdapter, BlockFlaggedClearIsTakenAsSilenceAndStillGetsItsOutput)
{
    TaggingAdapter run;
    run.run(300);
    const long cleared = run.inputTime;
    const auto out = run.run(128, true);
    EXPECT_FALSE(run.lastBlockWasClear);
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(out[size_t(i)], TaggingAdapter::expected(cleared + i, &run)) << i;
    expectDelayedByOneLatency(run, {200, 300});
}
