/*
 * Reads the level once per block and stores its linear gain as the start of the next ramp, so
 * consecutive ramps join without a step.
 */
#include "engine/steps/GainStep.h"

#include "engine/AppState.h"
#include "engine/ParameterIds.h"
#include "engine/steps/StepConventions.h"

GainStep::GainStep(AppState& appState)
    : outputLevel(appState.parameters.getRawParameterValue(ParameterIds::outputLevel))
{
}

void GainStep::processInPlace(juce::AudioBuffer<float>& buffer)
{
    const float gain = StepConventions::dbToGain(outputLevel.load());
    buffer.applyGainRamp(0, buffer.getNumSamples(), previousGain, gain);
    previousGain = gain;
}
