#pragma once

#include "engine/AppState.h"

// Steps load the raw parameter values; tests write them straight, bypassing range snapping, so
// values outside a parameter's range can be tried too.
inline void setRawParameter(AppState& state, const char* id, float value)
{
    state.parameters.getRawParameterValue(id)->store(value);
}

inline juce::dsp::ProcessSpec stereoSpec(double sampleRate, int blockSize = 512)
{
    return {sampleRate, static_cast<juce::uint32>(blockSize), 2};
}
