#pragma once

#include "engine/steps/AudioProcessingStep.h"
#include "engine/steps/LowCutSettings.h"
#include "engine/steps/SilenceGate.h"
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
    double getTailLengthSeconds() const override;

    static void computeStageWeights(StageValues& weights, float slope);
    static StageValues computeStageResonances(float base, float slope);
    // Filters the buffer once from zeroed state, with no smoothing or gate: the response the step
    // settles to, for the EQ display.
    static void processBuffer(juce::AudioBuffer<float>& buffer, const LowCutSettings& settings);

    const StageValues& getStageWeights() const { return stageWeights; }
    StageValues getStageResonances() const;
    float getCutoffFrequency() const { return stages[0].getCutoffFrequency(); }

private:
    void updateSmootherTargets();

    static void updateStages(Stages& stages, float cutoff, float base, float slope);
    static void prepareStages(Stages& stages, const juce::dsp::ProcessSpec& spec);
    static void processStages(Stages& stages, std::vector<juce::AudioBuffer<float>>& stageBuffers,
                              const StageValues& weights, juce::AudioBuffer<float>& block, int start,
                              int numSamples);
    static void processStage(Stage& stage, juce::AudioBuffer<float>& block, int start, int numSamples,
                             int numChannels);
    static void processStageBlended(Stage& stage, juce::AudioBuffer<float>& stageBuffer, float weight,
                                    juce::AudioBuffer<float>& block, int start, int numSamples);

    Stages stages;
    StepConventions::FiniteParameter lowCutFrequency;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> frequencySmoother{1.0f};
    const std::atomic<float>* lowCutSlope;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> slopeSmoother;
    std::vector<juce::AudioBuffer<float>> stageBuffers;
    StageValues stageWeights{};
    double sampleRate = 0.0;
    SilenceGate silenceGate;
};
