#pragma once

#include "engine/steps/AudioProcessingStep.h"
#include "engine/steps/StepConventions.h"

#include <vector>

struct AppState;

// The compressor: clips to full scale, compresses above the threshold at a fixed ratio of 3,
// publishes the gain reduction of every sub-block to the compressor monitor, then applies make-up.
class OptoCompressorStep : public AudioProcessingStep
{
public:
    explicit OptoCompressorStep(AppState& appState);

    void prepare(const juce::dsp::ProcessSpec& spec) override;
    void processInPlace(juce::AudioBuffer<float>& buffer) override;
    void reset() override;

    // Clips to -1..1; a NaN becomes 0.
    static float clipToFullScale(float sample);

private:
    void updateSmootherTargets();
    void processSubBlock(int start, int length, int numChannels, juce::AudioBuffer<float>& buffer);

    AppState& appState;
    StepConventions::FiniteParameter compressorThreshold;
    StepConventions::FiniteParameter compressorOutputGain;
    juce::dsp::Compressor<float> compressor;
    double sampleRate = 0.0;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> thresholdSmoother;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> outputGainSmoother;
    std::vector<float> inputPeaks;
};
