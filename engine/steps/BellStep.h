#pragma once

#include "engine/steps/AudioProcessingStep.h"
#include "engine/steps/Biquad.h"
#include "engine/steps/SilenceGate.h"
#include "engine/steps/StepConventions.h"

struct AppState;

// The bell (peak) filter of the EQ group.
class BellStep : public AudioProcessingStep
{
public:
    explicit BellStep(AppState& appState);

    void prepare(const juce::dsp::ProcessSpec& spec) override;
    void processInPlace(juce::AudioBuffer<float>& buffer) override;
    void reset() override;
    void resetToParameters() override;
    double getTailLengthSeconds() const override;

    // Also used by the EQ display with a coefficient set of its own. Mind the order: gain before Q.
    static void setPeakCoefficients(juce::dsp::IIR::Coefficients<float>::Ptr& target, float frequency,
                                    float gainFactor, float q, double sampleRate);

    const juce::dsp::IIR::Coefficients<float>& getCoefficients() const { return *coefficients; }
    // How often the coefficients were remade while audio ran; prepare does not count.
    int getCoefficientUpdates() const { return coefficientUpdates; }

private:
    void updateSmootherTargets();

    StepConventions::FiniteParameter bellFrequency;
    StepConventions::FiniteParameter bellGain;
    StepConventions::FiniteParameter bellQ;
    juce::dsp::IIR::Coefficients<float>::Ptr coefficients{new juce::dsp::IIR::Coefficients<float>};
    Biquad filter;
    double sampleRate = 0.0;
    SilenceGate silenceGate;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> frequencySmoother{1.0f};
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> gainSmoother;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> qSmoother;
    int coefficientUpdates = 0;
};
