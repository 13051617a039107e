#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Stops a filter step once its input has been silent for longer than the filter can ring.
struct SilenceGate
{
    void prepare(double newSampleRate, double newTailSeconds);
    // True when the block is silent and the gate is (now) closed: the step then clears its state
    // and its output and skips the block.
    bool checkSilence(const juce::AudioBuffer<float>& buffer);
    void reset();

    double tailSeconds = 0.0;
    int tailSamples = 0;
    int silentSamples = 0;
    bool isSilent = false;
    float threshold = 1e-12f;
    double sampleRate = 0.0;
};
