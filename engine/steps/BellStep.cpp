#include "engine/steps/BellStep.h"

#include "engine/AppState.h"

BellStep::BellStep(AppState& appState)
{
    juce::ignoreUnused(appState);
}

void BellStep::processInPlace(juce::AudioBuffer<float>&) {}

double BellStep::getTailLengthSeconds() const
{
    return 0.35;
}
