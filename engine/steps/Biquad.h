#pragma once

#include "engine/steps/SimdLanes.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// A second-order section run exactly as JUCE's IIR::Filter runs one (transposed direct form II in
// single precision, memories snapped to zero at the end of every call) on every channel of a block,
// two channels at a time in the lanes of one SIMD register.
class Biquad
{
public:
    // Sizes the memories for the channel count and clears them.
    void prepare(int numChannels);
    void reset();
    // Takes the normalised values of a second-order coefficient set.
    void setCoefficients(const juce::dsp::IIR::Coefficients<float>& coefficients);
    void process(juce::AudioBuffer<float>& buffer, int start, int numSamples);
    // first.process, then second.process, in one pass: the two recursions overlap.
    static void processInSeries(Biquad& first, Biquad& second, juce::AudioBuffer<float>& buffer, int start,
                                int numSamples);

private:
    using Lanes = SimdLanes::Lanes;

    struct PairState
    {
        Lanes s1{}, s2{};
    };

    // Runs the sections one after the other on each sample, pair by pair, their memories in registers.
    template <size_t count>
    static void runInSeries(Biquad* const (&sections)[count], juce::AudioBuffer<float>& buffer, int start,
                            int numSamples);

    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    std::vector<PairState> pairs;
};
