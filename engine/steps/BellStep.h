#pragma once

#include "engine/steps/AudioProcessingStep.h"

struct AppState;

// The bell (peak) filter of the EQ group. Passes audio through until its processing lands.
class BellStep : public AudioProcessingStep
{
public:
    explicit BellStep(AppState& appState);

    void processInPlace(juce::AudioBuffer<float>& buffer) override;
    double getTailLengthSeconds() const override;
};
