#include "engine/steps/OptoCompressorStep.h"

#include "engine/AppState.h"
#include "engine/ParameterIds.h"
#include "engine/steps/SimdLanes.h"
#include "engine/steps/StepConventions.h"

#include <cmath>

namespace
{
// BallisticsFilter's smoothing factor for a time in milliseconds.
float ballisticsFactor(double sampleRate, float timeMs)
{
    const double expFactor = -2.0 * juce::MathConstants<double>::pi * 1000.0 / sampleRate;
    return timeMs < 1.0e-3f ? 0.0f : static_cast<float>(std::exp(expFactor / timeMs));
}
} // namespace

OptoCompressorStep::OptoCompressorStep(AppState& state)
    : appState(state),
      compressorThreshold(state.parameters.getRawParameterValue(ParameterIds::compressorThreshold)),
      compressorOutputGain(state.parameters.getRawParameterValue(ParameterIds::compressorOutputGain))
{
    setThreshold(0.0f);
}

void OptoCompressorStep::updateSmootherTargets()
{
    thresholdSmoother.setTargetValue(compressorThreshold.load());
    outputGainSmoother.setTargetValue(StepConventions::dbToGain(compressorOutputGain.load()));
}

// As dsp::Compressor::update does it.
void OptoCompressorStep::setThreshold(float thresholdDb)
{
    threshold = juce::Decibels::decibelsToGain(thresholdDb, -200.0f);
    thresholdInverse = 1.0f / threshold;
}

void OptoCompressorStep::prepare(const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    StepConventions::prepareSmoothers(
        sampleRate, [this] { updateSmootherTargets(); }, thresholdSmoother, outputGainSmoother);
    setThreshold(thresholdSmoother.getCurrentValue());
    attackFactor = ballisticsFactor(sampleRate, attackMs);
    releaseFactor = ballisticsFactor(sampleRate, releaseMs);
    envelopes.assign(spec.numChannels, 0.0f);
    inputPeaks.assign(spec.numChannels, 0.0f);
    reset();
}

void OptoCompressorStep::reset()
{
    std::fill(envelopes.begin(), envelopes.end(), 0.0f);
}

void OptoCompressorStep::resetToParameters()
{
    reset();
    StepConventions::snapSmoothers([this] { updateSmootherTargets(); }, thresholdSmoother,
                                   outputGainSmoother);
    setThreshold(thresholdSmoother.getCurrentValue());
}

float OptoCompressorStep::clipToFullScale(float sample)
{
    // A NaN would stick in the compressor's envelope for good, so it becomes silence here.
    if (sample >= -1.0f && sample <= 1.0f)
        return sample;
    // Infinities end up at 1 or -1; a NaN fails both comparisons and falls through to 0.
    return sample > 1.0f ? 1.0f : (sample < -1.0f ? -1.0f : 0.0f);
}

void OptoCompressorStep::processInPlace(juce::AudioBuffer<float>& buffer)
{
    // Channels beyond the prepared ones have no envelope: they are not compressed.
    const int numChannels = juce::jmin(buffer.getNumChannels(), static_cast<int>(envelopes.size()));
    // The whole block is clipped before any compressing; clipping each sub-block as it comes is the
    // same, since nothing looks ahead.
    StepConventions::forEachSubBlock(buffer.getNumSamples(), [&](int start, int length)
                                     { processSubBlock(start, length, numChannels, buffer); });
}

void OptoCompressorStep::processSubBlock(int start, int length, int numChannels,
                                         juce::AudioBuffer<float>& buffer)
{
    updateSmootherTargets();
    const bool thresholdRamping = thresholdSmoother.isSmoothing();
    const float startGain = outputGainSmoother.getCurrentValue();
    const float endGain = outputGainSmoother.skip(length);
    const float thresholdDb = thresholdSmoother.skip(length);
    if (thresholdRamping)
        setThreshold(thresholdDb);

    // Clip, then BallisticsFilter (peak) on two channels at once: each sample's envelope. Silence still
    // runs through it so that the envelope keeps releasing.
    using Lanes = SimdLanes::Lanes;
    const Lanes attack = Lanes::expand(attackFactor), release = Lanes::expand(releaseFactor);
    float gainReduction = 1.0f;
    for (int first = 0; first < numChannels; first += 2)
    {
        float* left = buffer.getWritePointer(first, start);
        float* right = first + 1 < numChannels ? buffer.getWritePointer(first + 1, start) : nullptr;
        Lanes envelope[StepConventions::subBlockSize];
        Lanes level = SimdLanes::pair(envelopes[static_cast<size_t>(first)],
                                      right != nullptr ? envelopes[static_cast<size_t>(first) + 1] : 0.0f);
        Lanes inputPeak = Lanes::expand(0.0f);
        for (int i = 0; i < length; ++i)
        {
            left[i] = clipToFullScale(left[i]);
            if (right != nullptr)
                right[i] = clipToFullScale(right[i]);
            const Lanes magnitude =
                SimdLanes::abs(SimdLanes::pair(left[i], right != nullptr ? right[i] : 0.0f));
            inputPeak = Lanes::max(inputPeak, magnitude);
            const Lanes factor = SimdLanes::select(Lanes::greaterThan(magnitude, level), attack, release);
            level = magnitude + factor * (level - magnitude);
            envelope[i] = level;
        }

        // The compressor's gain law on each channel's envelope, then its gain on the clipped sample.
        for (int lane = 0; lane < 2 && first + lane < numChannels; ++lane)
        {
            float* samples = lane == 0 ? left : right;
            float outputPeak = 0.0f;
            for (int i = 0; i < length; ++i)
            {
                const float e = SimdLanes::lane(envelope[i], lane);
                const float gain = e < threshold ? 1.0f : std::pow(e * thresholdInverse, gainExponent);
                samples[i] = gain * samples[i];
                outputPeak = juce::jmax(outputPeak, std::abs(samples[i]));
            }
            const auto ch = static_cast<size_t>(first + lane);
            envelopes[ch] = SimdLanes::lane(level, lane);
            inputPeaks[ch] = SimdLanes::lane(inputPeak, lane);
            if (inputPeaks[ch] > 0.0f)
                gainReduction = juce::jmin(gainReduction, outputPeak / inputPeaks[ch]);
        }
    }
    appState.compressorMonitor->setTargetValue(gainReduction);

    buffer.applyGainRamp(start, length, startGain, endGain);
}
