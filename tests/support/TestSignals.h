#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstring>

// Test signals at any level: making them, measuring one frequency in what comes back, and checks
// over whole blocks.
namespace TestSignals
{
// Writes a sine into every channel, continuing from sample index firstSample of the tone.
inline void fillSine(juce::AudioBuffer<float>& buffer, double frequency, double sampleRate, float amplitude,
                     juce::int64 firstSample = 0)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample(
                ch, i,
                amplitude * static_cast<float>(std::sin(juce::MathConstants<double>::twoPi * frequency *
                                                        static_cast<double>(firstSample + i) / sampleRate)));
}

// The amplitude of one frequency in the samples (a single-bin DFT); exact for whole periods.
inline double toneAmplitude(const float* samples, int numSamples, double frequency, double sampleRate)
{
    double re = 0.0, im = 0.0;
    for (int i = 0; i < numSamples; ++i)
    {
        const double phase = juce::MathConstants<double>::twoPi * frequency * i / sampleRate;
        re += samples[i] * std::cos(phase);
        im += samples[i] * std::sin(phase);
    }
    return 2.0 * std::sqrt(re * re + im * im) / numSamples;
}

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

// Two seconds of a voice-like signal: a low fundamental, a mid formant and sibilant bursts. The
// benchmarks time the plug-in on it and the output references were recorded from it: keep it as it is.
inline juce::AudioBuffer<float> voiceInput(double sampleRate, int channels = 2)
{
    const int length = static_cast<int>(2.0 * sampleRate);
    juce::AudioBuffer<float> input(channels, length);
    juce::Random random(1);
    const double twoPi = juce::MathConstants<double>::twoPi;
    for (int i = 0; i < length; ++i)
    {
        const double t = i / sampleRate;
        const double envelope = 0.6 + 0.4 * std::sin(twoPi * 3.0 * t);
        const bool sibilant = std::fmod(t, 0.5) > 0.4;
        const double v =
            envelope * (0.5 * std::sin(twoPi * 140.0 * t) + 0.25 * std::sin(twoPi * 1900.0 * t)) +
            (sibilant ? 0.2 * (random.nextDouble() * 2.0 - 1.0) : 0.0);
        for (int ch = 0; ch < channels; ++ch)
            input.setSample(ch, i, static_cast<float>(0.7 * v));
    }
    return input;
}

// Equal down to the bit: -0 differs from 0, and a NaN equals the same NaN.
inline bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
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
} // namespace TestSignals
