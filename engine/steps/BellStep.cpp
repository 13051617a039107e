#include "engine/steps/BellStep.h"

#include "engine/AppState.h"
#include "engine/ParameterIds.h"

namespace
{
constexpr double tailSeconds = 0.35;
}

BellStep::BellStep(AppState& appState)
    : bellFrequency(appState.parameters.getRawParameterValue(ParameterIds::bellFrequency)),
      bellGain(appState.parameters.getRawParameterValue(ParameterIds::bellGain)),
      bellQ(appState.parameters.getRawParameterValue(ParameterIds::bellQ))
{
}

void BellStep::prepare(const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    silenceGate.prepare(sampleRate, tailSeconds);
    StepConventions::prepareSmoothers(
        sampleRate, [this] { updateSmootherTargets(); }, frequencySmoother, gainSmoother, qSmoother);
    setPeakCoefficients(coefficients, frequencySmoother.getCurrentValue(), gainSmoother.getCurrentValue(),
                        qSmoother.getCurrentValue(), sampleRate);
    filter.setCoefficients(*coefficients);
    filter.prepare(static_cast<int>(spec.numChannels));
}

void BellStep::processInPlace(juce::AudioBuffer<float>& buffer)
{
    StepConventions::processFilterBlock(
        buffer, silenceGate, [this] { filter.reset(); }, [this] { updateSmootherTargets(); },
        [this](float frequency, float gain, float q)
        {
            setPeakCoefficients(coefficients, frequency, gain, q, sampleRate);
            filter.setCoefficients(*coefficients);
            ++coefficientUpdates;
        },
        [this, &buffer](int start, int length) { filter.process(buffer, start, length); }, frequencySmoother,
        gainSmoother, qSmoother);
}

void BellStep::reset()
{
    filter.reset();
    silenceGate.reset();
}

void BellStep::resetToParameters()
{
    reset();
    StepConventions::snapSmoothers([this] { updateSmootherTargets(); }, frequencySmoother, gainSmoother,
                                   qSmoother);
    setPeakCoefficients(coefficients, frequencySmoother.getCurrentValue(), gainSmoother.getCurrentValue(),
                        qSmoother.getCurrentValue(), sampleRate);
    filter.setCoefficients(*coefficients);
}

double BellStep::getTailLengthSeconds() const
{
    return tailSeconds;
}

// Writes into the existing coefficient object instead of swapping the pointer, so everything
// holding that object gets the new values. gainFactor is linear: 1 leaves the signal flat.
void BellStep::setPeakCoefficients(juce::dsp::IIR::Coefficients<float>::Ptr& target, float frequency,
                                   float gainFactor, float q, double sampleRate)
{
    *target = juce::dsp::IIR::ArrayCoefficients<float>::makePeakFilter(sampleRate, frequency, q, gainFactor);
}

void BellStep::updateSmootherTargets()
{
    frequencySmoother.setTargetValue(bellFrequency.load());
    // Converted before smoothing, so the glide is linear in the gain factor, not in decibels.
    gainSmoother.setTargetValue(StepConventions::dbToGain(bellGain.load()));
    qSmoother.setTargetValue(bellQ.load());
}
