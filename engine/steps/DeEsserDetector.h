#pragma once

#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

// Measures how far the power density inside the crossover band stands out from the density of
// the whole spectrum of one 256-sample analysis block, as a level from -100 (not at all) to about
// -0.1 (twice the density or more).
class DeEsserDetector
{
public:
    static constexpr int fftOrder = 8;
    static constexpr int fftSize = 1 << fftOrder;

    // Builds the transform and the window; not for the audio thread.
    void prepare(double sampleRate);
    void reset();

    // The block holds fftSize samples in every channel.
    float process(const juce::AudioBuffer<float>& block, float leftHz, float rightHz);

    // A bin belongs to the band when its lower edge lies at or above the left crossover and its
    // upper edge less 1 Hz at or below the right one.
    static bool isBinInBand(int bin, float binWidth, float leftHz, float rightHz);
    static float levelFromRatio(double densityRatio);

    float getTotalPower() const { return totalPower; }
    float getBandPower() const { return bandPower; }

private:
    void computeBandPowers(float leftHz, float rightHz);

    double sampleRate = 0.0;
    std::unique_ptr<juce::dsp::FFT> fft;
    std::vector<float> fftBuffer;
    std::vector<float> window;
    double windowPower = 1.0;
    float totalPower = 0.0f;
    float bandPower = 0.0f;
};
