#include "engine/steps/DeEsserStep5.h"

#include "engine/AppState.h"

DeEsserStep5::DeEsserStep5(AppState& appState, std::function<void(int)> latencyChangedCallback)
    : AudioProcessingStep(std::move(latencyChangedCallback))
{
    juce::ignoreUnused(appState);
}

void DeEsserStep5::processInPlace(juce::AudioBuffer<float>&) {}
