#pragma once

#include "SetParameter.h"
#include "engine/AppState.h"
#include "engine/ParameterIds.h"

// Every step working: low cut 100 Hz at 24 dB, bell and shelf boosting, the compressor pulling
// several dB off the voice, the de-esser reducing. The benchmarks run on it.
inline void setVoicePreset(AppState& state, bool analog)
{
    namespace id = ParameterIds;
    setParameter(state, id::lowCutFrequency, 100.0f);
    setParameter(state, id::lowCutSlope, 1.0f);
    setParameter(state, id::bellFrequency, 2500.0f);
    setParameter(state, id::bellGain, 3.0f);
    setParameter(state, id::bellQ, 1.0f);
    setParameter(state, id::highShelfFrequency, 8000.0f);
    setParameter(state, id::highShelfGain, 2.0f);
    setParameter(state, id::compressorThreshold, -24.0f);
    setParameter(state, id::compressorOutputGain, 4.0f);
    setParameter(state, id::deEsserReduction, 0.2f);
    setParameter(state, id::analogEnabled, analog ? 1.0f : 0.0f);
}
