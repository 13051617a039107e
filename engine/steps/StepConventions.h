#pragma once

#include "engine/steps/SilenceGate.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <cmath>

// What the processing steps share: reading switches, choices and gains from raw parameter values,
// setting up the smoothers at prepare, and walking a block in 32-sample sub-blocks.
struct StepConventions
{
    static constexpr int subBlockSize = 32;
    static constexpr float smoothingSeconds = 0.05f;

    // Every raw parameter value the engine reads, float, switch or choice, goes through this: a host
    // value that is not finite changes no setting. JUCE's VST3 wrapper passes a host's NaN straight
    // into a float's or a switch's raw value, which would silence a gain, stop a filter or flip a
    // switch for as long as it lasts; the reader goes on with the last finite value instead, the
    // parameter's default until it has read another. (A choice's NaN is kept out by its parameter,
    // see ParameterLayout: JUCE would round it to index 0 before any reader sees it.)
    class FiniteParameter
    {
    public:
        explicit FiniteParameter(const std::atomic<float>* rawValue) : raw(rawValue), last(rawValue->load())
        {
        }

        float load()
        {
            const float value = raw->load();
            if (std::isfinite(value))
                last = value;
            return last;
        }

    private:
        const std::atomic<float>* raw;
        float last;
    };

    // A switch is on from 0.5.
    static bool isOn(float rawValue) { return rawValue >= 0.5f; }

    // A choice index is the value truncated toward zero; a NaN or a value beyond int gives 0.
    static int choiceIndex(float rawValue)
    {
        return rawValue > -2147483648.0f && rawValue < 2147483648.0f ? static_cast<int>(rawValue) : 0;
    }

    // 10^(dB/20) above -100 dB, exactly 0 at or below it.
    static float dbToGain(float db) { return juce::Decibels::decibelsToGain(db); }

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
        snapSmoothers(updateTargets, smoothers...);
    }

    // The targets set from the parameters and every smoother at its target, with no glide.
    template <typename UpdateTargets, typename... Smoothers>
    static void snapSmoothers(UpdateTargets&& updateTargets, Smoothers&... smoothers)
    {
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

    // The filter steps' block: the silence gate first; once it has closed, the filter memories are
    // zeroed, the block is cleared and nothing else runs. Otherwise, per sub-block: new targets,
    // every smoother advanced to the sub-block's end, coefficients remade from those values only
    // while a smoother was ramping, then the slice filtered.
    template <typename ResetFilter, typename UpdateTargets, typename UpdateCoefficients, typename FilterSlice,
              typename... Smoothers>
    static void processFilterBlock(juce::AudioBuffer<float>& buffer, SilenceGate& gate,
                                   ResetFilter&& resetFilter, UpdateTargets&& updateTargets,
                                   UpdateCoefficients&& updateCoefficients, FilterSlice&& filterSlice,
                                   Smoothers&... smoothers)
    {
        if (gate.checkSilence(buffer))
        {
            resetFilter();
            buffer.clear();
            return;
        }
        forEachSubBlock(buffer.getNumSamples(),
                        [&](int start, int length)
                        {
                            updateTargets();
                            const bool ramping = anySmoothing(smoothers...);
                            (smoothers.skip(length), ...);
                            if (ramping)
                                updateCoefficients(smoothers.getCurrentValue()...);
                            filterSlice(start, length);
                        });
    }

    // One biquad per channel, all reading one shared coefficient set. New values are copied into that
    // set in place, from the std::array makers: the set keeps its storage, so nothing is allocated.
    using SharedBiquad =
        juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;

    static void filterSlice(SharedBiquad& filter, juce::AudioBuffer<float>& buffer, int start, int length)
    {
        auto slice = juce::dsp::AudioBlock<float>(buffer).getSubBlock(static_cast<size_t>(start),
                                                                      static_cast<size_t>(length));
        filter.process(juce::dsp::ProcessContextReplacing<float>(slice));
    }

    static bool hasNoAudio(const juce::AudioBuffer<float>& buffer)
    {
        return buffer.getNumChannels() == 0 || buffer.getNumSamples() == 0;
    }

    // Runs a one-off biquad over a whole buffer from zeroed memories, as the EQ display needs.
    static void filterWhole(juce::AudioBuffer<float>& buffer, double sampleRate,
                            const std::array<float, 6>& coefficients)
    {
        SharedBiquad filter;
        filter.prepare({sampleRate, static_cast<juce::uint32>(buffer.getNumSamples()),
                        static_cast<juce::uint32>(buffer.getNumChannels())});
        *filter.state = coefficients;
        filterSlice(filter, buffer, 0, buffer.getNumSamples());
    }
};
