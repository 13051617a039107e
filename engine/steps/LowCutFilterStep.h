#pragma once

#include "engine/steps/AudioProcessingStep.h"
#include "engine/steps/LowCutSettings.h"
#include "engine/steps/SilenceGate.h"
#include "engine/steps/SimdLanes.h"
#include "engine/steps/StepConventions.h"

#include <array>
#include <atomic>
#include <vector>

struct AppState;

// The low cut: four high-pass stages on one corner. The slope is a smoothed value from 0 to 2 that
// weights the stages in and out, so a slope change glides instead of clicking.
class LowCutFilterStep : public AudioProcessingStep
{
public:
    using Stage = juce::dsp::StateVariableTPTFilter<float>;
    using Stages = std::array<Stage, 4>;
    using StageValues = std::array<float, 4>;

    static constexpr float baseResonance = 0.9f;

    explicit LowCutFilterStep(AppState& appState);
    ~LowCutFilterStep() override;

    void prepare(const juce::dsp::ProcessSpec& spec) override;
    void processInPlace(juce::AudioBuffer<float>& buffer) override;
    void reset() override;
    void resetToParameters() override;
    double getTailLengthSeconds() const override;

    static void computeStageWeights(StageValues& weights, float slope);
    static StageValues computeStageResonances(float base, float slope);
    // Filters the buffer once from zeroed state, with no smoothing or gate: the response the step
    // settles to, for the EQ display. It runs JUCE's filter stages themselves, one sample at a time,
    // and so is also the reference the step's own kernel is held to.
    static void processBuffer(juce::AudioBuffer<float>& buffer, const LowCutSettings& settings);

    const StageValues& getStageWeights() const { return stageWeights; }
    StageValues getStageResonances() const;
    float getCutoffFrequency() const { return stageCoefficients[0].cutoff; }

private:
    using Lanes = SimdLanes::Lanes;

    // A stage's settings and the coefficients StateVariableTPTFilter works out from them.
    struct StageCoefficients
    {
        float cutoff = 0.0f, resonance = 0.0f;
        float g = 0.0f, gPlusR2 = 0.0f, h = 0.0f;
    };

    // The four stages' memories for two channels, in lanes 0 and 1.
    struct PairState
    {
        std::array<Lanes, 4> s1{}, s2{};
    };

    void updateSmootherTargets();
    void setStages(float cutoff, float slope);
    void filterSubBlock(juce::AudioBuffer<float>& block, int start, int numSamples);
    void resetStages();

    static void updateStages(Stages& stages, float cutoff, float base, float slope);
    static void prepareStages(Stages& stages, const juce::dsp::ProcessSpec& spec);
    static void processStages(Stages& stages, std::vector<juce::AudioBuffer<float>>& stageBuffers,
                              const StageValues& weights, juce::AudioBuffer<float>& block, int start,
                              int numSamples);
    static void processStage(Stage& stage, juce::AudioBuffer<float>& block, int start, int numSamples,
                             int numChannels);
    static void processStageBlended(Stage& stage, juce::AudioBuffer<float>& stageBuffer, float weight,
                                    juce::AudioBuffer<float>& block, int start, int numSamples);

    std::array<StageCoefficients, 4> stageCoefficients;
    std::vector<PairState> pairs;
    StepConventions::FiniteParameter lowCutFrequency;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> frequencySmoother{1.0f};
    StepConventions::FiniteParameter lowCutSlope;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> slopeSmoother;
    StageValues stageWeights{};
    double sampleRate = 0.0;
    SilenceGate silenceGate;
};
