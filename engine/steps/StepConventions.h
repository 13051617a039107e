#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cmath>

// What the processing steps share: reading switches, choices and gains from raw parameter values,
// setting up the smoothers at prepare, and walking a block in 32-sample sub-blocks.
struct StepConventions
{
    static constexpr int subBlockSize = 32;
    static constexpr float smoothingSeconds = 0.05f;

    // A switch is on from 0.5; a NaN counts as off.
    static bool isOn(float rawValue) { return rawValue >= 0.5f; }
    static bool isOn(const std::atomic<float>* raw) { return isOn(raw->load()); }

    // A choice index is the value truncated toward zero.
    static int choiceIndex(float rawValue) { return static_cast<int>(rawValue); }

    // 10^(dB/20) above -100 dB, exactly 0 at or below it.
    static float dbToGain(float db) { return juce::Decibels::decibelsToGain(db); }
    static float dbToGain(const std::atomic<float>* rawDb) { return dbToGain(rawDb->load()); }

    static int rampLengthSamples(double sampleRate, float seconds = smoothingSeconds)
    {
        return static_cast<int>(std::floor(static_cast<double>(seconds) * sampleRate));
    }

    // At prepare: every smoother gets a ramp of the smoothing time at the new rate, the step sets
    // the targets from its parameters, and then every smoother snaps to its target so that the first
    // block does not glide.
    template <typename UpdateTargets, typename... Smoothers>
    static void prepareSmoothers(double sampleRate, UpdateTargets&& updateTargets, Smoothers&... smoothers)
    {
        const int rampSamples = rampLengthSamples(sampleRate);
        (smoothers.reset(rampSamples), ...);
        updateTargets();
        (smoothers.setCurrentAndTargetValue(smoothers.getTargetValue()), ...);
    }

    template <typename... Smoothers> static bool anySmoothing(const Smoothers&... smoothers)
    {
        return (smoothers.isSmoothing() || ...);
    }

    // Calls fn(start, length) for each 32-sample slice from sample 0; the last slice holds the rest.
    template <typename Fn> static void forEachSubBlock(int numSamples, Fn&& fn)
    {
        for (int start = 0; start < numSamples; start += subBlockSize)
            fn(start, juce::jmin(subBlockSize, numSamples - start));
    }
};
