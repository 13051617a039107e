/*
 * Feeds clipped samples through JUCE's compressor in sub-blocks, so that parameter changes and the
 * meter follow at a finer grain than the host block. Each sub-block fetches targets, advances both
 * smoothers, measures the input peaks, compresses in place, publishes the reduction and last
 * applies the make-up ramp. The compressor's envelope, the smoothers and the peak store persist
 * between calls, and prepare must size the peak store before audio arrives.
 */
#include "engine/steps/OptoCompressorStep.h"

#include "engine/AppState.h"
#include "engine/ParameterIds.h"
#include "engine/steps/StepConventions.h"

OptoCompressorStep::OptoCompressorStep(AppState& state)
    : appState(state),
      compressorThreshold(state.parameters.getRawParameterValue(ParameterIds::compressorThreshold)),
      compressorOutputGain(state.parameters.getRawParameterValue(ParameterIds::compressorOutputGain))
{
    compressor.setRatio(3.0f);
    // JUCE takes attack and release in milliseconds.
    compressor.setAttack(10.0f);
    compressor.setRelease(60.0f);
}

void OptoCompressorStep::updateSmootherTargets()
{
    thresholdSmoother.setTargetValue(compressorThreshold.load());
    outputGainSmoother.setTargetValue(StepConventions::dbToGain(compressorOutputGain.load()));
}

void OptoCompressorStep::prepare(const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    StepConventions::prepareSmoothers(
        sampleRate, [this] { updateSmootherTargets(); }, thresholdSmoother, outputGainSmoother);
    // While audio runs the threshold is passed on only during a ramp, so the starting value has to
    // be set here.
    compressor.setThreshold(thresholdSmoother.getCurrentValue());
    compressor.prepare(spec);
    inputPeaks.assign(spec.numChannels, 0.0f);
    reset();
}

void OptoCompressorStep::reset()
{
    compressor.reset();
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
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* samples = buffer.getWritePointer(ch);
        for (int i = 0; i < numSamples; ++i)
            samples[i] = clipToFullScale(samples[i]);
    }

    StepConventions::forEachSubBlock(numSamples, [&](int start, int length)
                                     { processSubBlock(start, length, numChannels, buffer); });
}

void OptoCompressorStep::processSubBlock(int start, int length, int numChannels,
                                         juce::AudioBuffer<float>& buffer)
{
    updateSmootherTargets();
    // Must be read before skip: a ramp that ends within this sub-block would otherwise look
    // finished, and its final threshold would not reach the compressor.
    const bool thresholdRamping = thresholdSmoother.isSmoothing();
    const float startGain = outputGainSmoother.getCurrentValue();
    const float endGain = outputGainSmoother.skip(length);
    const float threshold = thresholdSmoother.skip(length);
    if (thresholdRamping)
        compressor.setThreshold(threshold);

    // Taken before the loop below overwrites the input.
    for (int ch = 0; ch < numChannels; ++ch)
        inputPeaks[static_cast<size_t>(ch)] = buffer.getMagnitude(ch, start, length);

    // Silence still runs through the compressor so that its envelope keeps releasing.
    float gainReduction = 1.0f;
    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* samples = buffer.getWritePointer(ch, start);
        for (int i = 0; i < length; ++i)
            samples[i] = compressor.processSample(ch, samples[i]);

        const float inputPeak = inputPeaks[static_cast<size_t>(ch)];
        // An input peak of 0.8 that leaves as 0.6 gives 0.75. The channel reduced most wins, and
        // silent channels are passed over to avoid dividing by 0.
        if (inputPeak > 0.0f)
            gainReduction = juce::jmin(gainReduction, buffer.getMagnitude(ch, start, length) / inputPeak);
    }
    // Published ahead of the make-up gain, so the monitor sees the compression alone.
    appState.compressorMonitor->setTargetValue(gainReduction);

    buffer.applyGainRamp(start, length, startGain, endGain);
}
