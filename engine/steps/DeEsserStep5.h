#pragma once

#include "engine/steps/AudioProcessingStep.h"

struct AppState;

// The de-esser. Passes audio through until its processing lands.
class DeEsserStep5 : public AudioProcessingStep
{
public:
    explicit DeEsserStep5(AppState& appState, std::function<void(int)> latencyChangedCallback);

    void processInPlace(juce::AudioBuffer<float>& buffer) override;
};
