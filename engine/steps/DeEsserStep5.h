#pragma once

#include "engine/steps/AudioProcessingStep.h"
#include "engine/steps/DeEsserDetector.h"
#include "engine/steps/DeEsserGainComputer.h"
#include "engine/steps/FixedBlockAdapter.h"
#include "engine/steps/StepConventions.h"

#include <atomic>
#include <memory>

struct AppState;

// The de-esser: turns a whole 256-sample analysis block down by how far its crossover band stands
// out of its spectrum, or with "Isolate De-essed" on lets the user hear only what it takes away.
// Reports the delay of its block adapter as its latency, once per prepare.
class DeEsserStep5 : public AudioProcessingStep
{
public:
    explicit DeEsserStep5(AppState& appState, std::function<void(int)> latencyChangedCallback);
    ~DeEsserStep5() override;

    void prepare(const juce::dsp::ProcessSpec& spec) override;
    void processInPlace(juce::AudioBuffer<float>& buffer) override;
    void reset() override;
    void resetToParameters() override;

    static constexpr int analysisBlockSize = DeEsserDetector::fftSize;
    static constexpr int latency = FixedBlockAdapter::latencyFor(analysisBlockSize);

private:
    using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    void updateSmootherTargets();
    void updateFftResources(int numChannels);
    void processFixedBlock(juce::AudioBuffer<float>& block);

    AppState* appState;
    StepConventions::FiniteParameter deEsserReduction;
    StepConventions::FiniteParameter deEsserLeftCrossover;
    StepConventions::FiniteParameter deEsserRightCrossover;
    StepConventions::FiniteParameter isolateDeEssed;
    Smoother leftCrossoverSmoother;
    Smoother rightCrossoverSmoother;
    Smoother reductionSmoother;
    double sampleRate = 0.0;
    DeEsserDetector detector;
    std::unique_ptr<FixedBlockAdapter> blockAdapter;
    DeEsserGainComputer gainComputer;
    juce::AudioBuffer<float> dryCopy;
};
