/*
 * Builds the parameter tree of one plug-in instance, then the monitors and sample histories that
 * are fed by the engine.
 */
#include "engine/AppState.h"

#include "engine/ParameterLayout.h"

AppState::AppState(juce::AudioProcessor& processor)
    : wrapperType(processor.wrapperType),
      parameters(processor, nullptr, juce::Identifier("AppParams"), createParameterLayout())
{
    inputLevelMonitor = std::make_unique<ValueARMonitor<float>>(monitorRefreshHz, 50, 1000, 0.0f);
    outputLevelMonitor = std::make_unique<ValueARMonitor<float>>(monitorRefreshHz, 50, 1000, 0.0f);
    // Unlike the other three monitors, this one gets 1 as its last argument, and the larger of its
    // two timings comes first.
    compressorMonitor = std::make_unique<ValueARMonitor<float>>(monitorRefreshHz, 1500, 10, 1.0f);
    inputRingBuffer = std::make_unique<SampleRingBuffer>(ringBufferSize);
    outputRingBuffer = std::make_unique<SampleRingBuffer>(ringBufferSize);
    deEsserMonitor = std::make_unique<ValueARMonitor<float>>(monitorRefreshHz, 20, 700, 0.0f);
}
