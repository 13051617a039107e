#pragma once

#include "engine/steps/AudioProcessingStep.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

// The Analog stage: a soft curve at four times the sample rate and two gentle tone shelves, faded
// in and out by the switch. The oversampler runs, and its latency counts, in both positions.
class SaturationStep : public AudioProcessingStep
{
public:
    explicit SaturationStep(juce::AudioProcessorValueTreeState& parameters,
                            std::function<void(int)> latencyChangedCallback);

    void prepare(const juce::dsp::ProcessSpec& spec) override;
    void processInPlace(juce::AudioBuffer<float>& buffer) override;
    void reset() override;

    float saturate(float sample, float amountNow) const;
    void updateToneFilters(float amountNow);

    float getAmount() const { return amount.getCurrentValue(); }
    const juce::dsp::IIR::Coefficients<float>& getLowToneCoefficients() const { return *lowToneFilter.state; }
    const juce::dsp::IIR::Coefficients<float>& getHighToneCoefficients() const
    {
        return *highToneFilter.state;
    }

    static constexpr int oversamplingStages = 2;
    static constexpr int oversamplingFactor = 1 << oversamplingStages;
    static constexpr float amountWhenEnabled = 0.4f;
    static constexpr float lowToneFrequency = 70.0f;
    static constexpr float lowToneQ = 0.707f;
    static constexpr float lowToneGain = 0.73f;
    static constexpr float highToneFrequency = 11500.0f;
    static constexpr float highToneQ = 0.67f;
    static constexpr float highToneGain = 0.66f;

private:
    using ToneFilter =
        juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;

    float amountTarget() const;

    const std::atomic<float>* analogEnabled;
    const float inputGain = 0.0f;
    const float driveGain = 1.0f;
    const float tanhNormalisation = 0.4f;
    const float squareWeight = 0.2f;
    const float makeupGain = std::pow(10.0f, 0.14f);
    const float mix = 1.0f;
    double sampleRate = 0.0;
    int numChannels = 0;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> amount;
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
    ToneFilter lowToneFilter;
    ToneFilter highToneFilter;
    std::vector<float> amountBuffer;
};
