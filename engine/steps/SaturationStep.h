#pragma once

#include "engine/steps/AudioProcessingStep.h"
#include "engine/steps/Biquad.h"
#include "engine/steps/Oversampler.h"
#include "engine/steps/StepConventions.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>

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

    // The curve as the C library's tanh gives it: the reference that the fast curve is held to.
    float saturate(float sample, float amountNow) const;
    // The curve on four samples with four amounts, through FastTanh; with useLibraryTanh it is
    // saturate, lane by lane, and the step's output is what it always was, bit for bit.
    SimdLanes::Lanes saturate(SimdLanes::Lanes samples, SimdLanes::Lanes amounts) const;
    void useLibraryTanh(bool shouldUse) { libraryTanh = shouldUse; }
    void updateToneFilters(float amountNow);

    float getAmount() const { return amount.getCurrentValue(); }
    const juce::dsp::IIR::Coefficients<float>& getLowToneCoefficients() const { return lowToneCoefficients; }
    const juce::dsp::IIR::Coefficients<float>& getHighToneCoefficients() const
    {
        return highToneCoefficients;
    }

    static constexpr int oversamplingFactor = Oversampler::factor;
    static constexpr float amountWhenEnabled = 0.4f;
    static constexpr float lowToneFrequency = 70.0f;
    static constexpr float lowToneQ = 0.707f;
    static constexpr float lowToneGain = 0.73f;
    static constexpr float highToneFrequency = 11500.0f;
    static constexpr float highToneQ = 0.67f;
    static constexpr float highToneGain = 0.66f;

private:
    float amountTarget();
    SimdLanes::Lanes fastCurve(SimdLanes::Lanes samples, SimdLanes::Lanes amounts) const;
    // The shelves on frames start to start + length - 1, skipped while the amount is 0.
    void runToneShelves(juce::AudioBuffer<float>& buffer, int start, int length, float amountNow);

    StepConventions::FiniteParameter analogEnabled;
    const float inputGain = 0.0f;
    const float driveGain = 1.0f;
    const float tanhNormalisation = 0.4f;
    const float squareWeight = 0.2f;
    const float makeupGain = std::pow(10.0f, 0.14f);
    const float mix = 1.0f;
    double sampleRate = 0.0;
    int numChannels = 0;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> amount;
    Oversampler oversampler;
    juce::dsp::IIR::Coefficients<float> lowToneCoefficients, highToneCoefficients;
    Biquad lowToneFilter, highToneFilter;
    bool shelvesRunning = false;
    bool libraryTanh = false;
};
