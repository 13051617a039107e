#include "engine/steps/OptoCompressorStep.h"

#include "engine/AppState.h"

OptoCompressorStep::OptoCompressorStep(AppState& appState)
{
    juce::ignoreUnused(appState);
}

void OptoCompressorStep::processInPlace(juce::AudioBuffer<float>&) {}
