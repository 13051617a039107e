#include "engine/steps/SaturationStep.h"

#include "engine/ParameterIds.h"
#include "engine/steps/StepConventions.h"

#include <cmath>

SaturationStep::SaturationStep(juce::AudioProcessorValueTreeState& parameters,
                               std::function<void(int)> latencyChangedCallback)
    : AudioProcessingStep(std::move(latencyChangedCallback)),
      analogEnabled(parameters.getRawParameterValue(ParameterIds::analogEnabled))
{
}

float SaturationStep::amountTarget() const
{
    return StepConventions::isOn(analogEnabled) ? amountWhenEnabled : 0.0f;
}

float SaturationStep::saturate(float x, float b) const
{
    const float xp = (b * inputGain + 1.0f) * x;
    const float t = std::tanh((b * driveGain + 1.0f) * xp);
    const float s = (t / (b * tanhNormalisation + 1.0f)) * (squareWeight * 0.6f + 1.0f) +
                    ((std::abs(xp) * (-xp)) * b) * squareWeight;
    return (s * ((makeupGain - 1.0f) * b + 1.0f)) * (b * mix) + (1.0f - b * mix) * x;
}

void SaturationStep::updateToneFilters(float amountNow)
{
    using Maker = juce::dsp::IIR::ArrayCoefficients<float>;
    // Assigning the array reuses the shared set's storage, so fades make no allocation.
    *lowToneFilter.state =
        Maker::makeLowShelf(sampleRate, lowToneFrequency, lowToneQ, (lowToneGain - 1.0f) * amountNow + 1.0f);
    *highToneFilter.state = Maker::makeHighShelf(sampleRate, highToneFrequency, highToneQ,
                                                 (highToneGain - 1.0f) * amountNow + 1.0f);
}

void SaturationStep::prepare(const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    numChannels = static_cast<int>(spec.numChannels);

    oversampler = std::make_unique<juce::dsp::Oversampling<float>>(
        static_cast<size_t>(numChannels), static_cast<size_t>(oversamplingStages),
        juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
    oversampler->initProcessing(spec.maximumBlockSize);
    reportLatency(static_cast<int>(oversampler->getLatencyInSamples()));

    // The amount moves once per oversampled sample, so its ramp is counted at the oversampled rate.
    amount.reset(StepConventions::rampLengthSamples(oversamplingFactor * sampleRate));
    amount.setCurrentAndTargetValue(amountTarget());

    amountBuffer.assign(static_cast<size_t>(oversamplingFactor) * spec.maximumBlockSize, 0.0f);
    lowToneFilter.prepare(spec);
    highToneFilter.prepare(spec);
    updateToneFilters(amount.getCurrentValue());
    reset();
}

void SaturationStep::reset()
{
    if (oversampler != nullptr)
        oversampler->reset();
    lowToneFilter.reset();
    highToneFilter.reset();
}

void SaturationStep::processInPlace(juce::AudioBuffer<float>& buffer)
{
    amount.setTargetValue(amountTarget());
    const bool rampingAtStart = amount.isSmoothing();

    juce::dsp::AudioBlock<float> block(buffer);
    auto oversampled = oversampler->processSamplesUp(block);
    const auto oversampledLength = oversampled.getNumSamples();
    const auto channels = oversampled.getNumChannels();

    if (!rampingAtStart)
    {
        const float amountNow = amount.getCurrentValue();
        if (amountNow > 0.0f)
            for (size_t ch = 0; ch < channels; ++ch)
            {
                auto* samples = oversampled.getChannelPointer(ch);
                for (size_t i = 0; i < oversampledLength; ++i)
                    samples[i] = saturate(samples[i], amountNow);
            }
        amount.skip(static_cast<int>(oversampledLength));
    }
    else
    {
        // One amount per oversampled sample, shared by all channels.
        for (size_t i = 0; i < oversampledLength; ++i)
            amountBuffer[i] = amount.getNextValue();
        for (size_t ch = 0; ch < channels; ++ch)
        {
            auto* samples = oversampled.getChannelPointer(ch);
            for (size_t i = 0; i < oversampledLength; ++i)
                if (amountBuffer[i] > 0.0f)
                    samples[i] = saturate(samples[i], amountBuffer[i]);
        }
    }

    oversampler->processSamplesDown(block);

    const float amountAtEnd = amount.getCurrentValue();
    if (!(amountAtEnd > 0.0f))
        return;
    if (rampingAtStart)
        updateToneFilters(amountAtEnd);
    const juce::dsp::ProcessContextReplacing<float> context(block);
    lowToneFilter.process(context);
    highToneFilter.process(context);
}
