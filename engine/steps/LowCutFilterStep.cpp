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
    pairs.assign((spec.numChannels + 1) / 2, PairState{});
    StepConventions::prepareSmoothers(
        sampleRate, [this] { updateSmootherTargets(); }, frequencySmoother, slopeSmoother);
    setStages(frequencySmoother.getCurrentValue(), slopeSmoother.getCurrentValue());
}

void LowCutFilterStep::processInPlace(juce::AudioBuffer<float>& buffer)
{
    StepConventions::processFilterBlock(
        buffer, silenceGate, [this] { resetStages(); }, [this] { updateSmootherTargets(); },
        [this](float frequency, float slope) { setStages(frequency, slope); },
        [this, &buffer](int start, int length) { filterSubBlock(buffer, start, length); }, frequencySmoother,
        slopeSmoother);
}

void LowCutFilterStep::reset()
{
    resetStages();
    silenceGate.reset();
}

void LowCutFilterStep::resetToParameters()
{
    reset();
    StepConventions::snapSmoothers([this] { updateSmootherTargets(); }, frequencySmoother, slopeSmoother);
    setStages(frequencySmoother.getCurrentValue(), slopeSmoother.getCurrentValue());
}

void LowCutFilterStep::resetStages()
{
    std::fill(pairs.begin(), pairs.end(), PairState{});
}

// What updateStages and computeStageWeights do to JUCE's stages, with the coefficients worked out
// as StateVariableTPTFilter::update does, in the same precision.
void LowCutFilterStep::setStages(float cutoff, float slope)
{
    const auto resonances = computeStageResonances(baseResonance, slope);
    for (size_t i = 0; i < stageCoefficients.size(); ++i)
    {
        auto& c = stageCoefficients[i];
        c.cutoff = cutoff;
        c.resonance = resonances[i];
        c.g = static_cast<float>(std::tan(juce::MathConstants<double>::pi * cutoff / sampleRate));
        const auto r2 = static_cast<float>(1.0 / c.resonance);
        c.h = static_cast<float>(1.0 / (1.0 + r2 * c.g + c.g * c.g));
        c.gPlusR2 = c.g + r2;
    }
    computeStageWeights(stageWeights, slope);
}

// The four stages one after the other on each sample, both channels of a pair at once, with their
// memories in registers. A stage at full weight replaces the signal with its output; one below it
// mixes as processStageBlended does (the signal scaled by 1 - weight, plus the output by weight),
// and one at weight 0 only keeps its memories following the signal.
void LowCutFilterStep::filterSubBlock(juce::AudioBuffer<float>& block, int start, int numSamples)
{
    enum class Use
    {
        replace,
        mix,
        none
    };
    Use use[4];
    Lanes g[4], gPlusR2[4], h[4], keep[4], add[4];
    for (size_t k = 0; k < 4; ++k)
    {
        const float w = stageWeights[k];
        use[k] = w >= fullWeight ? Use::replace : (w != 0.0f ? Use::mix : Use::none);
        g[k] = Lanes::expand(stageCoefficients[k].g);
        gPlusR2[k] = Lanes::expand(stageCoefficients[k].gPlusR2);
        h[k] = Lanes::expand(stageCoefficients[k].h);
        keep[k] = Lanes::expand(1.0f - w);
        add[k] = Lanes::expand(w);
    }

    const int numChannels = block.getNumChannels();
    for (size_t p = 0; p < pairs.size() && 2 * static_cast<int>(p) < numChannels; ++p)
    {
        const int first = 2 * static_cast<int>(p);
        float* left = block.getWritePointer(first, start);
        float* right = first + 1 < numChannels ? block.getWritePointer(first + 1, start) : nullptr;
        PairState s = pairs[p];
        for (int i = 0; i < numSamples; ++i)
        {
            Lanes x = SimdLanes::pair(left[i], right != nullptr ? right[i] : 0.0f);
            for (size_t k = 0; k < 4; ++k)
            {
                // StateVariableTPTFilter::processSample, high-pass output.
                const Lanes yHP = h[k] * ((x - s.s1[k] * gPlusR2[k]) - s.s2[k]);
                const Lanes yBP = yHP * g[k] + s.s1[k];
                s.s1[k] = yHP * g[k] + yBP;
                const Lanes yLP = yBP * g[k] + s.s2[k];
                s.s2[k] = yBP * g[k] + yLP;
                if (use[k] == Use::replace)
                    x = yHP;
                else if (use[k] == Use::mix)
                    x = x * keep[k] + yHP * add[k];
            }
            left[i] = SimdLanes::lane(x, 0);
            if (right != nullptr)
                right[i] = SimdLanes::lane(x, 1);
        }
        for (size_t k = 0; k < 4; ++k)
        {
            s.s1[k] = SimdLanes::snapToZero(s.s1[k]);
            s.s2[k] = SimdLanes::snapToZero(s.s2[k]);
        }
        pairs[p] = s;
    }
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
    for (size_t i = 0; i < stageCoefficients.size(); ++i)
        resonances[i] = stageCoefficients[i].resonance;
    return resonances;
}

void LowCutFilterStep::updateSmootherTargets()
{
    frequencySmoother.setTargetValue(lowCutFrequency.load());
    slopeSmoother.setTargetValue(slopeFromRawValue(lowCutSlope.load()));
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
