#pragma once

#include "engine/Processor.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

// Helpers the robustness tests share: a voice-like test signal, plain parameter writes and
// checks over whole blocks.
namespace TestSignals
{
// A sum of a low tone, a mid tone and a sibilant band-ish tone, different on each channel.
inline void fillVoiceLike(juce::AudioBuffer<float>& buffer, double sampleRate, juce::int64 startSample,
                          float level = 0.5f)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const double t = static_cast<double>(startSample + i) / sampleRate;
            const double phase = 0.3 * ch;
            const double v = 0.5 * std::sin(2.0 * juce::MathConstants<double>::pi * 140.0 * t + phase) +
                             0.3 * std::sin(2.0 * juce::MathConstants<double>::pi * 1900.0 * t) +
                             0.2 * std::sin(2.0 * juce::MathConstants<double>::pi * 7300.0 * t + phase);
            buffer.setSample(ch, i, level * static_cast<float>(v));
        }
}

inline bool allFinite(const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (!std::isfinite(buffer.getSample(ch, i)))
                return false;
    return true;
}

inline float peak(const juce::AudioBuffer<float>& buffer)
{
    return buffer.getNumSamples() > 0 ? buffer.getMagnitude(0, buffer.getNumSamples()) : 0.0f;
}

inline void setPlain(Processor& p, const char* id, float value)
{
    auto* param = p.getAppState().parameters.getParameter(id);
    param->setValueNotifyingHost(param->convertTo0to1(value));
}
} // namespace TestSignals
