#include "engine/steps/DeEsserStep5.h"

#include "engine/ParameterIds.h"
#include "engine/Processor.h"
#include "support/SetParameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;

float tone(float frequency, long t)
{
    return 0.5f * std::sin(juce::MathConstants<float>::twoPi * frequency * static_cast<float>(t) /
                           static_cast<float>(sampleRate));
}

struct DeEsserFixture
{
    DeEsserFixture() : step(state, [this](int latency) { reports.push_back(latency); }) {}

    void prepare(int maximumBlockSize)
    {
        step.prepare({sampleRate, static_cast<juce::uint32>(maximumBlockSize), 2});
    }

    // One block of the tone, processed; returns channel 0 and checks channel 1 matches it.
    std::vector<float> run(float frequency, int n)
    {
        juce::AudioBuffer<float> block(2, n);
        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < 2; ++ch)
                block.setSample(ch, i, tone(frequency, time + i));
        time += n;
        step.processInPlace(block);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(block.getSample(1, i), block.getSample(0, i));
        return {block.getReadPointer(0), block.getReadPointer(0) + n};
    }

    Processor processor;
    AppState& state = processor.getAppState();
    std::vector<int> reports;
    DeEsserStep5 step;
    long time = 0;
};
} // namespace

TEST(DeEsserStep5, ReportsOneLatencyAtPrepareWhateverTheBlocks)
{
    struct Case
    {
        int maximumBlockSize, hostBlockSize;
    };
    for (const auto& c : std::vector<Case>{{512, 512}, {512, 480}, {256, 128}, {64, 1000}, {1, 1}})
    {
        SCOPED_TRACE("prepared for " + std::to_string(c.maximumBlockSize) + ", fed " +
                     std::to_string(c.hostBlockSize));
        DeEsserFixture f;
        f.prepare(c.maximumBlockSize);
        for (int i = 0; i < 4; ++i)
            f.run(1000.0f, c.hostBlockSize);
        EXPECT_EQ(f.reports, std::vector<int>{DeEsserStep5::latency});
    }
    EXPECT_EQ(DeEsserStep5::latency, DeEsserStep5::analysisBlockSize - 1);
}

TEST(DeEsserStep5, TurnsTheWholeBlockDownOrIsolatesWhatItRemoves)
{
    struct Case
    {
        const char* name;
        float frequency, leftHz, rightHz, reduction;
        bool isolate;
        float removed; // the monitor's value: the share of the signal taken away
    };
    const std::vector<Case> cases{
        {"tone below the band passes", 1000.0f, 7000.0f, 14000.0f, 0.28f, false, 0.0f},
        {"tone in the band at the deepest setting", 10000.0f, 7000.0f, 14000.0f, 0.28f, false, 0.79983f},
        {"tone in the band at the lightest setting", 10000.0f, 7000.0f, 14000.0f, 0.01f, false, 0.05583f},
        {"band of zero width holds no bin", 9000.0f, 9000.0f, 9000.0f, 0.28f, false, 0.0f},
        {"isolated without reduction is silence", 1000.0f, 7000.0f, 14000.0f, 0.28f, true, 0.0f},
        // 0.12 gives -5.988 dB: the removed part is about -0.498 times the input.
        {"isolated at about -6 dB", 10000.0f, 7000.0f, 14000.0f, 0.12f, true, 0.49813f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        DeEsserFixture f;
        setParameter(f.state, ParameterIds::deEsserLeftCrossover, c.leftHz);
        setParameter(f.state, ParameterIds::deEsserRightCrossover, c.rightHz);
        setParameter(f.state, ParameterIds::deEsserReduction, c.reduction);
        setParameter(f.state, ParameterIds::isolateDeEssed, c.isolate ? 1.0f : 0.0f);
        f.prepare(256);

        // The first input sample completes the pre-roll's analysis block; the second block, all
        // tone, already meets the parameters: no glide after prepare.
        f.run(c.frequency, 256);
        f.run(c.frequency, 256);
        EXPECT_NEAR(f.state.deEsserMonitor->getTargetValue(), c.removed, 1e-4f);

        // From the third analysis block on the gain has reached its target.
        const float factor = c.isolate ? -c.removed : 1.0f - c.removed;
        for (int b = 0; b < 3; ++b)
        {
            const long start = f.time;
            const auto out = f.run(c.frequency, 256);
            for (int i = 0; i < 256; ++i)
                ASSERT_NEAR(out[size_t(i)], factor * tone(c.frequency, start + i - DeEsserStep5::latency),
                            1e-4f)
                    << start + i;
        }
    }
}

TEST(DeEsserStep5, OutputIsTheInputDelayedByTheReportedLatencyWhateverTheBlockLengths)
{
    for (const unsigned seed : {7u, 8u, 9u})
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        DeEsserFixture f;
        f.prepare(512);
        std::mt19937 random(seed);
        // Longer blocks than announced too.
        std::uniform_int_distribution<int> length(1, 1500);
        for (int call = 0; call < 200; ++call)
        {
            const long start = f.time;
            const auto out = f.run(1000.0f, length(random));
            const int latency = f.reports.back();
            for (size_t i = 0; i < out.size(); ++i)
            {
                const long source = start + static_cast<long>(i) - latency;
                ASSERT_EQ(out[i], source < 0 ? 0.0f : tone(1000.0f, source)) << "sample " << start + long(i);
            }
        }
        EXPECT_EQ(f.reports, std::vector<int>{DeEsserStep5::latency});
    }
}

// When the sibilance stops, the target goes back to no reduction at once while the gain takes the
// release time (479 samples) to return: the monitor shows the target, as it does while attacking.
TEST(DeEsserStep5, MonitorShowsTheTargetWhileTheGainReleases)
{
    DeEsserFixture f;
    setParameter(f.state, ParameterIds::deEsserReduction, 0.28f);
    f.prepare(256);
    ASSERT_FALSE(f.reports.empty());
    const int latency = f.reports.back();
    for (int b = 0; b < 4; ++b)
        f.run(10000.0f, 256);
    EXPECT_NEAR(f.state.deEsserMonitor->getTargetValue(), 0.79983f, 1e-4f);

    const auto level = [](const std::vector<float>& samples)
    {
        double sum = 0.0;
        for (float s : samples)
            sum += static_cast<double>(s) * s;
        return std::sqrt(sum / static_cast<double>(samples.size()));
    };
    const double toneLevel = 0.5 / std::sqrt(2.0);
    // The first block of the lower tone comes out a latency later, in the block after it.
    f.run(1000.0f, latency + 1);
    const double releasingLevel = level(f.run(1000.0f, 256));
    EXPECT_EQ(f.state.deEsserMonitor->getTargetValue(), 0.0f);
    EXPECT_LT(releasingLevel, 0.6 * toneLevel) << "the gain is still on its way back";
    f.run(1000.0f, 256);
    EXPECT_EQ(f.state.deEsserMonitor->getTargetValue(), 0.0f);
    const long start = f.time;
    const auto out = f.run(1000.0f, 256);
    for (int i = 0; i < 256; ++i)
        ASSERT_NEAR(out[size_t(i)], tone(1000.0f, start + i - latency), 1e-4f)
            << "back at full gain, sample " << i;
}
