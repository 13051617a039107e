#pragma once

#include "engine/steps/AudioProcessingStep.h"

struct AppState;

// The high shelf of the EQ group. Passes audio through until its processing lands.
class HighShelfStep : public AudioProcessingStep
{
public:
    explicit HighShelfStep(AppState& appState);

    void processInPlace(juce::AudioBuffer<float>& buffer) override;
    double getTailLengthSeconds() const override;
};
