#pragma once

#include "engine/steps/AudioProcessingStep.h"

struct AppState;

// The low cut. Passes audio through until its processing lands.
class LowCutFilterStep : public AudioProcessingStep
{
public:
    explicit LowCutFilterStep(AppState& appState);

    void processInPlace(juce::AudioBuffer<float>& buffer) override;
    double getTailLengthSeconds() const override;
};
