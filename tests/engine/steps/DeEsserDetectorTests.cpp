/*
 * Checks a spectral detector in three stages: which FFT bins belong to the band, how a density
 * ratio becomes a level between -100 and just below 0, and what a whole block of audio yields. The
 * first two use static functions and need no state. The last prepares one detector and feeds it a
 * full FFT length per case, reading the powers after each process call.
 */
#include "engine/steps/DeEsserDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

TEST(DeEsserDetector, BandHoldsTheBinsWhoseEdgesLieWithinTheCrossovers)
{
    struct Case
    {
        double sampleRate;
        float leftHz, rightHz;
        int firstBin, lastBin; // -1 for an empty band
    };
    // The 48 kHz rows fit bins 187.5 Hz wide, with bin k reaching from k to k + 1 widths. Bin 38
    // starts at 7125 Hz and bin 73 ends at 13875 Hz, while bin 74 would end at 14062.5 Hz, past
    // the crossover. Bin 47 ends exactly on 9000 Hz and still counts.
    const std::vector<Case> cases{
        {48000.0, 7000.0f, 14000.0f, 38, 73},
        {48000.0, 5000.0f, 9000.0f, 27, 47},
        {44100.0, 7000.0f, 14000.0f, 41, 80},
        {48000.0, 9000.0f, 9000.0f, -1, -1},
    };
    for (const auto& c : cases)
    {
        const float binWidth = static_cast<float>(c.sampleRate) / DeEsserDetector::fftSize;
        std::vector<int> bins;
        for (int k = 1; k < DeEsserDetector::fftSize / 2; ++k)
            if (DeEsserDetector::isBinInBand(k, binWidth, c.leftHz, c.rightHz))
                bins.push_back(k);
        SCOPED_TRACE(std::to_string(c.sampleRate) + " Hz, " + std::to_string(c.leftHz) + " to " +
                     std::to_string(c.rightHz));
        if (c.firstBin < 0)
        {
            EXPECT_TRUE(bins.empty());
            continue;
        }
        ASSERT_FALSE(bins.empty());
        EXPECT_EQ(bins.front(), c.firstBin);
        EXPECT_EQ(bins.back(), c.lastBin);
        // Together with the first and last bin, the count proves that the band has no gaps.
        EXPECT_EQ(static_cast<int>(bins.size()), c.lastBin - c.firstBin + 1);
    }
}

TEST(DeEsserDetector, LevelRisesWithTheBandsExcessDensityAndStopsJustBelowZero)
{
    // The level climbs linearly from -100 at a ratio of 1, so 1.5 gives -50, and is capped at an
    // excess of 0.999. NaN, the result of zero over zero, must count as nothing detected.
    const std::vector<std::pair<double, float>> cases{
        {0.0, -100.0f},
        {0.5, -100.0f},
        {1.0, -100.0f},
        {1.5, -50.0f},
        {1.999, -0.09999847f},
        {2.0, -0.09999847f},
        {40.0, -0.09999847f},
        {std::numeric_limits<double>::quiet_NaN(), -100.0f},
        {std::numeric_limits<double>::infinity(), -0.09999847f},
    };
    for (const auto& [ratio, level] : cases)
        EXPECT_FLOAT_EQ(DeEsserDetector::levelFromRatio(ratio), level) << "ratio " << ratio;
}

TEST(DeEsserDetector, MeasuresTheWindowCorrectedPowerOfTheMonoMix)
{
    struct Case
    {
        const char* name;
        float frequency, leftAmplitude, rightAmplitude, leftHz, rightHz;
        float level, totalPower, bandPower;
        float offset = 0.0f; // added to every sample of both channels
    };
    // A sine of amplitude 0.5 has a power of 0.5 * 0.5 / 2 = 0.125. On one channel only, the mix
    // halves the amplitude and quarters the power to 0.03125, yet the level stays the same because
    // it depends on a ratio and not on loudness.
    const std::vector<Case> cases{
        {"tone in the band", 10000.0f, 0.5f, 0.5f, 7000.0f, 14000.0f, -0.09999847f, 0.125f, 0.125f},
        {"tone below the band", 1000.0f, 0.5f, 0.5f, 7000.0f, 14000.0f, -100.0f, 0.125f, 0.0f},
        {"tone on one channel only", 10000.0f, 0.5f, 0.0f, 7000.0f, 14000.0f, -0.09999847f, 0.03125f,
         0.03125f},
        {"band of zero width", 9000.0f, 0.5f, 0.5f, 9000.0f, 9000.0f, -100.0f, 0.125f, 0.0f},
        {"silence", 1000.0f, 0.0f, 0.0f, 7000.0f, 14000.0f, -100.0f, 0.0f, 0.0f},
        // DC is left out of the whole spectrum's power; only what the window smears into bin 1
        // counts. With DC counted the band would no longer stand out at all.
        {"tone in the band over a DC offset", 10000.0f, 0.5f, 0.5f, 7000.0f, 14000.0f, -0.09999847f, 0.20898f,
         0.125f, 0.5f},
    };
    DeEsserDetector detector;
    detector.prepare(48000.0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::AudioBuffer<float> block(2, DeEsserDetector::fftSize);
        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            const float s =
                std::sin(juce::MathConstants<float>::twoPi * c.frequency * static_cast<float>(i) / 48000.0f);
            block.setSample(0, i, c.leftAmplitude * s + c.offset);
            block.setSample(1, i, c.rightAmplitude * s + c.offset);
        }
        EXPECT_FLOAT_EQ(detector.process(block, c.leftHz, c.rightHz), c.level);
        EXPECT_NEAR(detector.getTotalPower(), c.totalPower, 0.02f * c.totalPower + 1e-9f);
        // The tolerance is a share of the total power because the expected band power may be 0;
        // the 1e-9 keeps it above zero for silence.
        EXPECT_NEAR(detector.getBandPower(), c.bandPower, 0.02f * c.totalPower + 1e-9f);
    }
}
