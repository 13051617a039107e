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
    explicit TaggingAdapter(int maximumHostBlock)
        : adapter(
              blockSize, maximumHostBlock, 2,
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

    // What the output at time t must be when the adapter delays by latency and its pre-roll after
    // the reset was preRoll samples: block-processed input from exactly latency samples earlier.
    float expected(long t, int latency, int preRoll) const
    {
        const long source = t - latency;
        const long block = (source + preRoll) / blockSize;
        const float sample = source < 0 || wasCleared(source) ? 0.0f : input(0, source);
        return sample + tag(block + 1);
    }

    // Declared before the adapter, whose constructor already reports.
    std::vector<int> reports;
    int blocksProcessed = 0;
    long inputTime = 0;
    bool lastBlockWasClear = false;
    std::vector<long> clearedFrom, clearedTo;
    FixedBlockAdapter adapter;
};

// Feeds the lengths in turn and checks every output sample against the input delayed by the
// latency last reported. Returns the latencies reported by the blocks.
std::vector<int> expectDelayedByReportedLatency(TaggingAdapter& run, const std::vector<int>& lengths)
{
    const size_t reportsBefore = run.reports.size();
    int preRoll = -1;
    for (const int n : lengths)
    {
        const long start = run.inputTime;
        const auto out = run.run(n);
        if (preRoll < 0)
            preRoll = run.reports.at(reportsBefore);
        const int latency = run.reports.back();
        for (int i = 0; i < n; ++i)
            if (out[size_t(i)] != run.expected(start + i, latency, preRoll))
            {
                ADD_FAILURE() << "sample " << start + i << " of a block of " << n << ": got "
                              << out[size_t(i)] << ", expected " << run.expected(start + i, latency, preRoll)
                              << " at latency " << latency;
                return {};
            }
    }
    return {run.reports.begin() + static_cast<long>(reportsBefore), run.reports.end()};
}
} // namespace

TEST(FixedBlockAdapter, HostThatKeepsItsBlockLengthGetsTheLatencyOfTheTableAndExactlyThatDelay)
{
    const std::vector<std::pair<int, int>> table{{1, 255},   {32, 224},   {64, 192},  {100, 256}, {128, 128},
                                                 {200, 256}, {256, 0},    {300, 256}, {441, 256}, {480, 256},
                                                 {512, 0},   {1000, 256}, {1024, 0},  {2048, 0}};
    for (const auto& [hostBlock, latency] : table)
    {
        SCOPED_TRACE("host block " + std::to_string(hostBlock));
        EXPECT_EQ(FixedBlockAdapter::latencyFor(blockSize, hostBlock), latency);

        TaggingAdapter run(hostBlock);
        EXPECT_EQ(run.reports, std::vector<int>{latency});
        const int calls = hostBlock == 1 ? 3 * blockSize : 3 * blockSize / std::min(hostBlock, blockSize) + 2;
        const auto reports = expectDelayedByReportedLatency(run, std::vector<int>(size_t(calls), hostBlock));
        EXPECT_EQ(reports, std::vector<int>{latency});
    }
}

TEST(FixedBlockAdapter, WorkedExamplesSampleBySample)
{
    const auto preRoll = [](int n) { return std::vector<float>(size_t(n), tagStep); };
    const auto inputOf = [](long from, int n, int blockNumber)
    {
        std::vector<float> v;
        for (long t = from; t < from + n; ++t)
            v.push_back(TaggingAdapter::input(0, t) + TaggingAdapter::tag(blockNumber));
        return v;
    };

    // Blocks of 128: each call returns the processed input of 128 samples earlier.
    TaggingAdapter halves(128);
    EXPECT_EQ(halves.run(128), preRoll(128));
    EXPECT_EQ(halves.blocksProcessed, 1);
    EXPECT_EQ(halves.run(128), inputOf(0, 128, 1));
    EXPECT_EQ(halves.blocksProcessed, 1);
    EXPECT_EQ(halves.run(128), inputOf(128, 128, 2));
    EXPECT_EQ(halves.blocksProcessed, 2);

    // Blocks of 100: 256 processed zeros come out first, then call 1's input.
    TaggingAdapter hundreds(100);
    EXPECT_EQ(hundreds.run(100), preRoll(100));
    EXPECT_EQ(hundreds.run(100), preRoll(100));
    auto third = preRoll(56);
    const auto firstInput = inputOf(0, 44, 2);
    third.insert(third.end(), firstInput.begin(), firstInput.end());
    EXPECT_EQ(hundreds.run(100), third);
    EXPECT_EQ(hundreds.blocksProcessed, 2);
}

TEST(FixedBlockAdapter, FirstBlockAfterAResetReportsTheLatencyForItsOwnLength)
{
    TaggingAdapter run(512);
    EXPECT_EQ(run.reports, std::vector<int>{0});
    expectDelayedByReportedLatency(run, {480, 480, 480});
    EXPECT_EQ(run.reports, (std::vector<int>{0, 256}));

    run.adapter.reset();
    run.blocksProcessed = 0;
    run.inputTime = 0;
    expectDelayedByReportedLatency(run, {512, 512});
    EXPECT_EQ(run.reports, (std::vector<int>{0, 256, 0}));
}

TEST(FixedBlockAdapter, BlockFlaggedClearIsTakenAsSilenceAndStillGetsItsOutput)
{
    TaggingAdapter run(128);
    run.run(128);
    run.run(128);
    const auto out = run.run(128, true);
    EXPECT_FALSE(run.lastBlockWasClear);
    EXPECT_EQ(out.front(), TaggingAdapter::input(0, 128) + TaggingAdapter::tag(2));
    const auto next = run.run(128);
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(next[size_t(i)], run.expected(384 + i, 128, 128)) << i;
    EXPECT_EQ(next.front(), TaggingAdapter::tag(2));
}

TEST(FixedBlockAdapter, ChangingBlockLengthsNeverReturnStaleSamples)
{
    struct Case
    {
        const char* name;
        int maximumHostBlock;
        std::vector<int> lengths;
        std::vector<int> reports;
    };
    const std::vector<Case> cases{
        {"whole blocks, then half blocks on the grid", 512, {512, 512, 256, 512, 256}, {0}},
        {"whole blocks, then a block off the grid", 512, {512, 512, 100, 512, 512}, {0, 256}},
        {"half blocks, then one that needs more than is ready", 256, {128, 128, 200, 128}, {128, 256}},
        {"half blocks, then a double block", 256, {128, 256, 128}, {128}},
        {"single samples, then longer blocks", 300, {1, 1, 1, 300, 7, 1}, {255}},
        {"first block longer than announced", 128, {300, 128}, {256}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TaggingAdapter run(c.maximumHostBlock);
        EXPECT_EQ(expectDelayedByReportedLatency(run, c.lengths), c.reports);
    }

    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u})
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        const int maximumHostBlock = std::uniform_int_distribution<int>(1, 1024)(random);
        std::uniform_int_distribution<int> length(1, maximumHostBlock);
        std::vector<int> lengths(300);
        for (auto& n : lengths)
            n = length(random);
        TaggingAdapter run(maximumHostBlock);
        const auto reports = expectDelayedByReportedLatency(run, lengths);
        ASSERT_FALSE(reports.empty());
        EXPECT_LE(reports.size(), 2u) << "the latency is raised at most once";
        EXPECT_LE(reports.back(), blockSize);
    }
}
