#include "engine/steps/OptoCompressorStep.h"

#include "engine/AppState.h"
#include "engine/ParameterIds.h"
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
    thresholdSmoother.setTargetValue(compressorThreshold->load());
    outputGainSmoother.setTargetValue(StepConventions::dbToGain(compressorOutputGain));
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

float OptoCompressorStep::clipToFullScale(float sample)
{
    // A NaN would stick in the compressor's envelope for good, so it becomes silence here.
    if (sample >= -1.0f && sample <= 1.0f)
        return sample;
    return sample > 1.0f ? 1.0f : (sample < -1.0f ? -1.0f : 0.0f);
}

void OptoCompressorStep::processInPlace(juce::AudioBuffer<float>& buffer)
{
    const int numChannels = buffer.getNumChannels();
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

    // Silence still runs through the compressor so that its envelope keeps releasing.
    float gainReduction = 1.0f;
    for (int ch = 0; ch < numChannels; ++ch)
    {
        float* samples = buffer.getWritePointer(ch, start);

        // Clip, then BallisticsFilter (peak): the envelope of each sample.
        float envelope[StepConventions::subBlockSize];
        float level = envelopes[static_cast<size_t>(ch)], inputPeak = 0.0f;
        for (int i = 0; i < length; ++i)
        {
            const float x = clipToFullScale(samples[i]);
            samples[i] = x;
            const float magnitude = std::abs(x);
            inputPeak = juce::jmax(inputPeak, magnitude);
            const float factor = magnitude > level ? attackFactor : releaseFactor;
            level = magnitude + factor * (level - magnitude);
            envelope[i] = level;
        }
        envelopes[static_cast<size_t>(ch)] = level;
        inputPeaks[static_cast<size_t>(ch)] = inputPeak;

        // The compressor's gain law, then its gain on the clipped sample.
        float outputPeak = 0.0f;
        for (int i = 0; i < length; ++i)
        {
            const float gain =
                envelope[i] < threshold ? 1.0f : std::pow(envelope[i] * thresholdInverse, gainExponent);
            samples[i] = gain * samples[i];
            outputPeak = juce::jmax(outputPeak, std::abs(samples[i]));
        }
        if (inputPeak > 0.0f)
            gainReduction = juce::jmin(gainReduction, outputPeak / inputPeak);
    }
    appState.compressorMonitor->setTargetValue(gainReduction);

    buffer.applyGainRamp(start, length, startGain, endGain);
}
