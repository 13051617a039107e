#include "engine/steps/HighShelfStep.h"

#include "engine/AppState.h"
#include "engine/ParameterIds.h"

namespace
{
// Feeds both the silence gate and the reported tail, so the two change together.
constexpr double tailSeconds = 0.2;
constexpr float shelfQ = 1.0f;

// JUCE expects a linear factor here, not decibels: 1 leaves the signal flat, 2 lifts the top by
// about 6 dB.
std::array<float, 6> makeShelf(float frequency, float gainFactor, double sampleRate)
{
    return juce::dsp::IIR::ArrayCoefficients<float>::makeHighShelf(sampleRate, frequency, shelfQ, gainFactor);
}
} // namespace

HighShelfStep::HighShelfStep(AppState& appState)
    : highShelfFrequency(appState.parameters.getRawParameterValue(ParameterIds::highShelfFrequency)),
      highShelfGain(appState.parameters.getRawParameterValue(ParameterIds::highShelfGain))
{
}

void HighShelfStep::prepare(const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    silenceGate.prepare(sampleRate, tailSeconds);
    StepConventions::prepareSmoothers(
        sampleRate, [this] { updateSmootherTargets(); }, frequencySmoother, gainSmoother);
    setShelfCoefficients(coefficients, frequencySmoother.getCurrentValue(), gainSmoother.getCurrentValue(),
                         sampleRate);
    filter.setCoefficients(coefficients);
    filter.prepare(static_cast<int>(spec.numChannels));
}

void HighShelfStep::processInPlace(juce::AudioBuffer<float>& buffer)
{
    StepConventions::processFilterBlock(
        buffer, silenceGate, [this] { filter.reset(); }, [this] { updateSmootherTargets(); },
        [this](float frequency, float gain)
        {
            setShelfCoefficients(coefficients, frequency, gain, sampleRate);
            filter.setCoefficients(coefficients);
            ++coefficientUpdates;
        },
        [this, &buffer](int start, int length) { filter.process(buffer, start, length); }, frequencySmoother,
        gainSmoother);
}

// Clears the signal memories only; smoothers, coefficients and the update count carry on as they
// are.
void HighShelfStep::reset()
{
    filter.reset();
    silenceGate.reset();
}

void HighShelfStep::resetToParameters()
{
    reset();
    StepConventions::snapSmoothers([this] { updateSmootherTargets(); }, frequencySmoother, gainSmoother);
    setShelfCoefficients(coefficients, frequencySmoother.getCurrentValue(), gainSmoother.getCurrentValue(),
                         sampleRate);
    filter.setCoefficients(coefficients);
}

double HighShelfStep::getTailLengthSeconds() const
{
    return tailSeconds;
}

void HighShelfStep::setShelfCoefficients(juce::dsp::IIR::Coefficients<float>& target, float frequency,
                                         float gainFactor, double sampleRate)
{
    // Assigns into the existing object, so holders of a reference to it see the new curve.
    target = makeShelf(frequency, gainFactor, sampleRate);
}

void HighShelfStep::processBuffer(juce::AudioBuffer<float>& buffer, const HighShelfSettings& settings)
{
    if (StepConventions::hasNoAudio(buffer))
        return;
    StepConventions::filterWhole(
        buffer, settings.sampleRate,
        makeShelf(settings.frequency, StepConventions::dbToGain(settings.gainDb), settings.sampleRate));
}

void HighShelfStep::updateSmootherTargets()
{
    // This smoother moves by equal ratios, so its target must not be 0. The gain is converted
    // first, so its linear ramp runs over the factor rather than the decibels.
    frequencySmoother.setTargetValue(highShelfFrequency.load());
    gainSmoother.setTargetValue(StepConventions::dbToGain(highShelfGain.load()));
}
