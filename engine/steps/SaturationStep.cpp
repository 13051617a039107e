#include "engine/steps/SaturationStep.h"

#include "engine/ParameterIds.h"
#include "engine/steps/FastTanh.h"
#include "engine/steps/StepConventions.h"

#include <cmath>

SaturationStep::SaturationStep(juce::AudioProcessorValueTreeState& parameters,
                               std::function<void(int)> latencyChangedCallback)
    : AudioProcessingStep(std::move(latencyChangedCallback)),
      analogEnabled(parameters.getRawParameterValue(ParameterIds::analogEnabled))
{
}

float SaturationStep::amountTarget()
{
    return StepConventions::isOn(analogEnabled.load()) ? amountWhenEnabled : 0.0f;
}

// Blends the dry x with the shaped s by b, so b = 0 gives a finite x back. With b = 0.4 and x =
// 0.5, t is tanh(0.7) = 0.604, s is about 0.564 and the result is 0.4 * 1.152 * 0.564 + 0.6 * 0.5,
// about 0.56.
float SaturationStep::saturate(float x, float b) const
{
    const float xp = (b * inputGain + 1.0f) * x;
    const float t = std::tanh((b * driveGain + 1.0f) * xp);
    const float s = (t / (b * tanhNormalisation + 1.0f)) * (squareWeight * 0.6f + 1.0f) +
                    ((std::abs(xp) * (-xp)) * b) * squareWeight;
    return (s * ((makeupGain - 1.0f) * b + 1.0f)) * (b * mix) + (1.0f - b * mix) * x;
}

void SaturationStep::updateToneFilters(float amountNow)
{
    using Maker = juce::dsp::IIR::ArrayCoefficients<float>;
    // Assigning the array reuses the shared set's storage, so fades make no allocation.
    lowToneCoefficients =
        Maker::makeLowShelf(sampleRate, lowToneFrequency, lowToneQ, (lowToneGain - 1.0f) * amountNow + 1.0f);
    highToneCoefficients = Maker::makeHighShelf(sampleRate, highToneFrequency, highToneQ,
                                                (highToneGain - 1.0f) * amountNow + 1.0f);
    lowToneFilter.setCoefficients(lowToneCoefficients);
    highToneFilter.setCoefficients(highToneCoefficients);
}

void SaturationStep::prepare(const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    numChannels = static_cast<int>(spec.numChannels);

    oversampler.prepare(numChannels);
    reportLatency(Oversampler::getLatencyInSamples());

    // The amount moves once per oversampled sample, so its ramp is counted at the oversampled rate.
    amount.reset(StepConventions::rampLengthSamples(oversamplingFactor * sampleRate));
    amount.setCurrentAndTargetValue(amountTarget());

    lowToneFilter.prepare(numChannels);
    highToneFilter.prepare(numChannels);
    // Has to follow the snap of the amount above. processInPlace remakes the coefficients only in
    // blocks that begin during a ramp, so a step that starts switched on relies on these.
    updateToneFilters(amount.getCurrentValue());
    reset();
}

// Leaves the amount alone, so a fade under way carries on from where it was.
void SaturationStep::reset()
{
    oversampler.reset();
    lowToneFilter.reset();
    highToneFilter.reset();
}

SimdLanes::Lanes SaturationStep::saturate(SimdLanes::Lanes x, SimdLanes::Lanes b) const
{
    using Lanes = SimdLanes::Lanes;
    if (libraryTanh)
    {
        alignas(16) float samples[SimdLanes::size], amounts[SimdLanes::size];
        x.copyToRawArray(samples);
        b.copyToRawArray(amounts);
        for (int i = 0; i < SimdLanes::size; ++i)
            samples[i] = saturate(samples[i], amounts[i]);
        return Lanes::fromRawArray(samples);
    }
    return fastCurve(x, b);
}

// saturate's arithmetic in its order, but for tanh(drive) / normalisation, which FastTanh does in
// one go.
inline SimdLanes::Lanes SaturationStep::fastCurve(SimdLanes::Lanes x, SimdLanes::Lanes b) const
{
    using Lanes = SimdLanes::Lanes;
    const Lanes one = Lanes::expand(1.0f);
    const Lanes xp = (b * inputGain + one) * x;
    const Lanes t = FastTanh::over((b * driveGain + one) * xp, b * tanhNormalisation + one);
    const Lanes s = t * (squareWeight * 0.6f + 1.0f) - ((SimdLanes::abs(xp) * xp) * b) * squareWeight;
    return (s * (b * (makeupGain - 1.0f) + one)) * (b * mix) + (one - b * mix) * x;
}

void SaturationStep::processInPlace(juce::AudioBuffer<float>& buffer)
{
    using Lanes = SimdLanes::Lanes;
    amount.setTargetValue(amountTarget());
    const bool rampingAtStart = amount.isSmoothing();
    const int numFrames = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    // Written through in any case: the oversampler's ringing reaches even a block that came in cleared.
    auto* const* samples = buffer.getArrayOfWritePointers();

    if (!rampingAtStart)
    {
        const float amountNow = amount.getCurrentValue();
        const Lanes b = Lanes::expand(amountNow);
        if (!(amountNow > 0.0f))
            oversampler.process(samples, channels, 0, numFrames, [](Lanes&, int) {});
        else if (libraryTanh)
            oversampler.process(samples, channels, 0, numFrames, [&](Lanes& x, int) { x = saturate(x, b); });
        else
            oversampler.process(samples, channels, 0, numFrames, [&](Lanes& x, int) { x = fastCurve(x, b); });
        amount.skip(oversamplingFactor * numFrames);
    }
    else
    {
        // One amount per oversampled sample, the same sequence for every channel, a stretch at a time;
        // the shelves follow the amount at each stretch's end, whatever the block length.
        constexpr int stretch = StepConventions::subBlockSize;
        float amounts[oversamplingFactor * stretch];
        const Lanes zero = Lanes::expand(0.0f);
        for (int start = 0; start < numFrames; start += stretch)
        {
            const int length = juce::jmin(stretch, numFrames - start);
            for (int i = 0; i < oversamplingFactor * length; ++i)
                amounts[i] = amount.getNextValue();
            oversampler.process(samples, channels, start, length,
                                [&](Lanes& x, int index)
                                {
                                    const auto b = SimdLanes::of(amounts[index], amounts[index],
                                                                 amounts[index + 1], amounts[index + 1]);
                                    x = SimdLanes::select(Lanes::greaterThan(b, zero), saturate(x, b), x);
                                });
            const float amountNow = amounts[oversamplingFactor * length - 1];
            if (amountNow > 0.0f)
                updateToneFilters(amountNow);
            runToneShelves(buffer, start, length, amountNow);
        }
    }
    oversampler.finishBlock();

    if (!rampingAtStart)
        runToneShelves(buffer, 0, numFrames, amount.getCurrentValue());
}

void SaturationStep::runToneShelves(juce::AudioBuffer<float>& buffer, int start, int length, float amountNow)
{
    if (!(amountNow > 0.0f))
    {
        shelvesRunning = false;
        return;
    }
    if (!shelvesRunning)
    {
        // Back from 0 they start from rest, not from what they held when they stopped.
        lowToneFilter.reset();
        highToneFilter.reset();
        shelvesRunning = true;
    }
    Biquad::processInSeries(lowToneFilter, highToneFilter, buffer, start, length);
}
