#include "engine/steps/HighShelfStep.h"

#include "engine/AppState.h"

HighShelfStep::HighShelfStep(AppState& appState)
{
    juce::ignoreUnused(appState);
}

void HighShelfStep::processInPlace(juce::AudioBuffer<float>&) {}

double HighShelfStep::getTailLengthSeconds() const
{
    return 0.2;
}
