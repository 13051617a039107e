#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

// Test tones at any level: making them, and measuring one frequency in what comes back.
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
} // namespace TestSignals
