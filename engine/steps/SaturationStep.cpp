#include "engine/steps/SaturationStep.h"

SaturationStep::SaturationStep(juce::AudioProcessorValueTreeState& parameters,
                               std::function<void(int)> latencyChangedCallback)
    : AudioProcessingStep(std::move(latencyChangedCallback))
{
    juce::ignoreUnused(parameters);
}

void SaturationStep::processInPlace(juce::AudioBuffer<float>&) {}
