#pragma once

#include "engine/steps/AudioProcessingStep.h"
#include "engine/steps/StepConventions.h"

struct AppState;

// The output level, always last: ramps across each block from the previous block's gain, so the
// very first block after the instance was created fades in from silence.
class GainStep : public AudioProcessingStep
{
public:
    explicit GainStep(AppState& appState);

    void processInPlace(juce::AudioBuffer<float>& buffer) override;

private:
    StepConventions::FiniteParameter outputLevel;
    float previousGain = 0.0f;
};
