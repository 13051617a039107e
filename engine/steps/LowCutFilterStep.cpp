/*
 * Runs the signal through four second-order high-pass stages in series and fades stages in or out
 * to change the steepness. One smoothed slope value yields both the stage weights and the stage
 * resonances, which are refreshed together with the cutoff. Each slice then passes stage by stage,
 * either in place or mixed with its own unfiltered input. Prepare has to run first, as it sizes
 * the scratch buffers used for mixing. The display path uses the same static helpers on temporary
 * stages, so it leaves the running ones untouched.
 */
#include "engine/steps/LowCutFilterStep.h"

#include "engine/AppState.h"
#include "engine/ParameterIds.h"
#include "engine/steps/StepConventions.h"

#include <cmath>

namespace
{
constexpr double tailSeconds = 0.3;
// Slopes up to this value count as 0, so the tail end of a glide settles on a single stage.
constexpr float slopeEpsilon = 0.001f;
// A stage this close to full weight runs in place rather than blended.
constexpr float fullWeight = 0.999f;

// An index other than 1 or 2 becomes 0, the gentlest slope, so the smoother's target stays within
// the range the weights cover.
float slopeFromRawValue(float rawValue)
{
    const int index = StepConventions::choiceIndex(rawValue);
    return index == 1 || index == 2 ? static_cast<float>(index) : 0.0f;
}

// An amount of 0 gives from, 1 gives to.
LowCutFilterStep::StageValues blend(const LowCutFilterStep::StageValues& from,
                                    const LowCutFilterStep::StageValues& to, float amount)
{
    LowCutFilterStep::StageValues result{};
    for (size_t i = 0; i < result.size(); ++i)
        result[i] = (1.0f - amount) * from[i] + amount * to[i];
    return result;
}
} // namespace

LowCutFilterStep::LowCutFilterStep(AppState& appState)
    : lowCutFrequency(appState.parameters.getRawParameterValue(ParameterIds::lowCutFrequency)),
      lowCutSlope(appState.parameters.getRawParameterValue(ParameterIds::lowCutSlope))
{
}

LowCutFilterStep::~LowCutFilterStep() = default;

void LowCutFilterStep::prepare(const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    silenceGate.prepare(sampleRate, tailSeconds);
    // One scratch buffer per stage, each one sub-block long, allocated here rather than while
    // audio runs. A slice handed to processStages must not be longer than this.
    stageBuffers.assign(stages.size(), juce::AudioBuffer<float>(static_cast<int>(spec.numChannels),
                                                                StepConventions::subBlockSize));
    StepConventions::prepareSmoothers(
        sampleRate, [this] { updateSmootherTargets(); }, frequencySmoother, slopeSmoother);
    const float slope = slopeSmoother.getCurrentValue();
    updateStages(stages, frequencySmoother.getCurrentValue(), baseResonance, slope);
    computeStageWeights(stageWeights, slope);
    // JUCE's filter recomputes itself in prepare from the cutoff and resonance already set, so the
    // values above survive the change of sample rate.
    prepareStages(stages, spec);
}

void LowCutFilterStep::processInPlace(juce::AudioBuffer<float>& buffer)
{
    StepConventions::processFilterBlock(
        buffer, silenceGate,
        [this]
        {
            for (auto& stage : stages)
                stage.reset();
        },
        [this] { updateSmootherTargets(); },
        [this](float frequency, float slope)
        {
            // Resonances and weights must come from the same slope, or a stage would fade in with
            // the damping meant for another steepness.
            updateStages(stages, frequency, baseResonance, slope);
            computeStageWeights(stageWeights, slope);
        },
        [this, &buffer](int start, int length)
        { processStages(stages, stageBuffers, stageWeights, buffer, start, length); },
        frequencySmoother, slopeSmoother);
}

void LowCutFilterStep::reset()
{
    // The weights, cutoff and smoothers stay, so filtering resumes at the current setting with
    // empty memories.
    for (auto& stage : stages)
        stage.reset();
    silenceGate.reset();
}

double LowCutFilterStep::getTailLengthSeconds() const
{
    return tailSeconds;
}

// Each fully weighted stage adds 12 dB per octave. A slope of 0.25 gives 1, 0.25, 0, 0; a slope of
// 1 gives 1, 1, 0, 0; 1.5 gives 1, 1, 0.5, 0.5. The first stage keeps full weight throughout.
void LowCutFilterStep::computeStageWeights(StageValues& weights, float slope)
{
    if (slope > 2.0f)
        weights = {1.0f, 1.0f, 1.0f, 1.0f};
    else if (slope > 1.0f)
        weights = {1.0f, 1.0f, slope - 1.0f, slope - 1.0f};
    else if (slope > slopeEpsilon)
        weights = {1.0f, slope, 0.0f, 0.0f};
    else // at 0, and for a NaN
        weights = {1.0f, 0.0f, 0.0f, 0.0f};
}

// Stages in series multiply their responses, so each whole slope has its own set of resonances.
// With a base of 0.9, slope 1 gives about 0.756 and 0.684 for the first two stages, and slope 2
// gives 0.733, 0.669, 0.605 and 0.542. Slopes between are interpolated: at 1.5 the first stage
// gets about 0.744.
LowCutFilterStep::StageValues LowCutFilterStep::computeStageResonances(float base, float slope)
{
    const StageValues r0{base, 0.7f, 0.7f, 0.7f};
    const StageValues r1{base * 0.8f * 1.05f, base * 0.8f * 0.95f, 0.7f, 0.7f};
    const float e = base * 0.708f;
    const StageValues r2{e * 1.15f, e * 1.05f, e * 0.95f, e * 0.85f};

    if (slope <= slopeEpsilon)
        return r0;
    if (slope == 1.0f)
        return r1;
    if (slope >= 2.0f)
        return r2;
    if (slope < 1.0f)
        return blend(r0, r1, slope);
    if (slope < 2.0f)
        return blend(r1, r2, slope - 1.0f);
    return {0.7f, 0.7f, 0.7f, 0.7f}; // NaN
}

void LowCutFilterStep::processBuffer(juce::AudioBuffer<float>& buffer, const LowCutSettings& settings)
{
    if (StepConventions::hasNoAudio(buffer))
        return;
    Stages freshStages;
    prepareStages(freshStages, {settings.sampleRate, static_cast<juce::uint32>(buffer.getNumSamples()),
                                static_cast<juce::uint32>(buffer.getNumChannels())});
    // The enum values match the slope scale: db24 becomes 1 and so runs two stages.
    const float slope = static_cast<float>(settings.slope);
    updateStages(freshStages, settings.frequency, baseResonance, slope);
    StageValues weights{};
    computeStageWeights(weights, slope);
    // The whole buffer is filtered as one slice, so the scratch buffers take its full length.
    std::vector<juce::AudioBuffer<float>> buffers(
        freshStages.size(), juce::AudioBuffer<float>(buffer.getNumChannels(), buffer.getNumSamples()));
    processStages(freshStages, buffers, weights, buffer, 0, buffer.getNumSamples());
}

LowCutFilterStep::StageValues LowCutFilterStep::getStageResonances() const
{
    StageValues resonances{};
    for (size_t i = 0; i < stages.size(); ++i)
        resonances[i] = stages[i].getResonance();
    return resonances;
}

void LowCutFilterStep::updateSmootherTargets()
{
    frequencySmoother.setTargetValue(lowCutFrequency.load());
    // A glide from 0 to 2 passes through 1, so the second stage is fully in before the third and
    // fourth begin to rise.
    slopeSmoother.setTargetValue(slopeFromRawValue(lowCutSlope->load()));
}

void LowCutFilterStep::updateStages(Stages& stagesToUpdate, float cutoff, float base, float slope)
{
    const auto resonances = computeStageResonances(base, slope);
    // Stages at weight 0 are updated too, since they keep filtering in the background.
    for (size_t i = 0; i < stagesToUpdate.size(); ++i)
    {
        stagesToUpdate[i].setCutoffFrequency(cutoff);
        stagesToUpdate[i].setResonance(resonances[i]);
    }
}

void LowCutFilterStep::prepareStages(Stages& stagesToPrepare, const juce::dsp::ProcessSpec& spec)
{
    for (auto& stage : stagesToPrepare)
    {
        // A new JUCE filter of this kind starts as a low-pass, so the type has to be set.
        stage.setType(juce::dsp::StateVariableTPTFilterType::highpass);
        stage.prepare(spec);
    }
}

void LowCutFilterStep::processStages(Stages& stagesToRun, std::vector<juce::AudioBuffer<float>>& buffers,
                                     const StageValues& weights, juce::AudioBuffer<float>& block, int start,
                                     int numSamples)
{
    // The order matters: each stage takes what the one before it left in the block.
    for (size_t i = 0; i < stagesToRun.size(); ++i)
    {
        if (weights[i] >= fullWeight)
            processStage(stagesToRun[i], block, start, numSamples, block.getNumChannels());
        else
            processStageBlended(stagesToRun[i], buffers[i], weights[i], block, start, numSamples);
    }
}

void LowCutFilterStep::processStage(Stage& stage, juce::AudioBuffer<float>& block, int start, int numSamples,
                                    int numChannels)
{
    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* samples = block.getWritePointer(channel, start);
        for (int i = 0; i < numSamples; ++i)
            samples[i] = stage.processSample(channel, samples[i]);
    }
    // Flushes tiny leftovers in the filter state once per slice, as denormal numbers would slow
    // the processing of a fading signal.
    stage.snapToZero();
}

// A stage below full weight filters a copy, so its state keeps following the signal even at
// weight 0 and it fades in already settled.
void LowCutFilterStep::processStageBlended(Stage& stage, juce::AudioBuffer<float>& stageBuffer, float weight,
                                           juce::AudioBuffer<float>& block, int start, int numSamples)
{
    const int numChannels = block.getNumChannels();
    // The start offset applies to the block only; the scratch buffer is always filled from 0.
    for (int channel = 0; channel < numChannels; ++channel)
        stageBuffer.copyFrom(channel, 0, block, channel, start, numSamples);
    processStage(stage, stageBuffer, 0, numSamples, numChannels);
    for (int channel = 0; channel < numChannels; ++channel)
    {
        // A weight of 0.25 keeps 0.75 of the stage's input and adds 0.25 of its filtered copy.
        block.applyGain(channel, start, numSamples, 1.0f - weight);
        block.addFrom(channel, start, stageBuffer, channel, 0, numSamples, weight);
    }
}
