#include "engine/steps/AudioProcessingStep.h"

AudioProcessingStep::AudioProcessingStep(std::function<void(int)> latencyChangedCallback)
    : latencyChanged(std::move(latencyChangedCallback))
{
}

void AudioProcessingStep::prepare(const juce::dsp::ProcessSpec&) {}

void AudioProcessingStep::process(const juce::AudioBuffer<float>&, juce::AudioBuffer<float>&)
{
    juce::Logger::writeToLog("This processing step does not support separate input/output processing");
}

void AudioProcessingStep::processInPlace(juce::AudioBuffer<float>&)
{
    juce::Logger::writeToLog("This processing step does not support in-place processing");
}

void AudioProcessingStep::reset() {}

void AudioProcessingStep::resetToParameters()
{
    reset();
}

double AudioProcessingStep::getTailLengthSeconds() const
{
    return 0.0;
}

void AudioProcessingStep::reportLatency(int samples) const
{
    // The callback is optional, and calling an empty std::function would throw.
    if (latencyChanged)
        latencyChanged(samples);
}
