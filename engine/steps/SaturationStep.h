#pragma once

#include "engine/steps/AudioProcessingStep.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The Analog saturation. Passes audio through until its processing lands.
class SaturationStep : public AudioProcessingStep
{
public:
    explicit SaturationStep(juce::AudioProcessorValueTreeState& parameters,
                            std::function<void(int)> latencyChangedCallback);

    void processInPlace(juce::AudioBuffer<float>& buffer) override;
};
