#pragma once

#include "engine/steps/AudioProcessingStep.h"

struct AppState;

// The compressor. Passes audio through until its processing lands.
class OptoCompressorStep : public AudioProcessingStep
{
public:
    explicit OptoCompressorStep(AppState& appState);

    void processInPlace(juce::AudioBuffer<float>& buffer) override;
};
