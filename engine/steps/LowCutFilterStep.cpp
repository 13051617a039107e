#include "engine/steps/LowCutFilterStep.h"

#include "engine/AppState.h"

LowCutFilterStep::LowCutFilterStep(AppState& appState)
{
    juce::ignoreUnused(appState);
}

void LowCutFilterStep::processInPlace(juce::AudioBuffer<float>&) {}

double LowCutFilterStep::getTailLengthSeconds() const
{
    return 0.3;
}
