#pragma once

#include "engine/steps/AudioProcessingStep.h"
#include "engine/steps/Biquad.h"
#include "engine/steps/HighShelfSettings.h"
#include "engine/steps/SilenceGate.h"
#include "engine/steps/StepConventions.h"

struct AppState;

// The high shelf of the EQ group, with a fixed Q of 1.
class HighShelfStep : public AudioProcessingStep
{
public:
    explicit HighShelfStep(AppState& appState);

    void prepare(const juce::dsp::ProcessSpec& spec) override;
    void processInPlace(juce::AudioBuffer<float>& buffer) override;
    void reset() override;
    void resetToParameters() override;
    double getTailLengthSeconds() const override;

    static void setShelfCoefficients(juce::dsp::IIR::Coefficients<float>& target, float frequency,
                                     float gainFactor, double sampleRate);
    // Filters the buffer once from zeroed memories, with no smoothing or gate: the response the step
    // settles to, for the EQ display.
    static void processBuffer(juce::AudioBuffer<float>& buffer, const HighShelfSettings& settings);

    const juce::dsp::IIR::Coefficients<float>& getCoefficients() const { return coefficients; }
    // How often the coefficients were remade while audio ran; prepare does not count.
    int getCoefficientUpdates() const { return coefficientUpdates; }

private:
    void updateSmootherTargets();

    StepConventions::FiniteParameter highShelfFrequency;
    StepConventions::FiniteParameter highShelfGain;
    juce::dsp::IIR::Coefficients<float> coefficients;
    Biquad filter;
    double sampleRate = 0.0;
    SilenceGate silenceGate;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> frequencySmoother{1.0f};
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> gainSmoother;
    int coefficientUpdates = 0;
};
