#pragma once

#include "engine/steps/AudioProcessingStep.h"
#include "engine/steps/StepConventions.h"

#include <vector>

struct AppState;

// The compressor: clips to full scale, compresses above the threshold at a fixed ratio of 3,
// publishes the gain reduction of every sub-block to the compressor monitor, then applies make-up.
// The compressing is JUCE's dsp::Compressor (a peak ballistics envelope and a power-law gain above
// the threshold) worked out here with its formulas and arithmetic, so that the clip, the peaks, the
// envelope and the make-up gain take one pass over each sub-block.
class OptoCompressorStep : public AudioProcessingStep
{
public:
    explicit OptoCompressorStep(AppState& appState);

    void prepare(const juce::dsp::ProcessSpec& spec) override;
    void processInPlace(juce::AudioBuffer<float>& buffer) override;
    void reset() override;
    void resetToParameters() override;

    // Clips to -1..1; a NaN becomes 0.
    static float clipToFullScale(float sample);

    static constexpr float ratio = 3.0f, attackMs = 10.0f, releaseMs = 60.0f;

private:
    void updateSmootherTargets();
    void setThreshold(float thresholdDb);
    void processSubBlock(int start, int length, int numChannels, juce::AudioBuffer<float>& buffer);

    AppState& appState;
    StepConventions::FiniteParameter compressorThreshold;
    StepConventions::FiniteParameter compressorOutputGain;
    double sampleRate = 0.0;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> thresholdSmoother;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> outputGainSmoother;
    std::vector<float> inputPeaks;

    // What dsp::Compressor keeps: the linear threshold and its inverse, the exponent of the gain law,
    // the ballistics' attack and release factors, and each channel's envelope.
    float threshold = 1.0f, thresholdInverse = 1.0f, gainExponent = 1.0f / ratio - 1.0f;
    float attackFactor = 0.0f, releaseFactor = 0.0f;
    std::vector<float> envelopes;
};
