#include "engine/steps/DeEsserStep5.h"

#include "engine/AppState.h"
#include "engine/ParameterIds.h"
#include "engine/steps/StepConventions.h"

// Keeps a pointer to the state, which therefore has to outlive this step.
DeEsserStep5::DeEsserStep5(AppState& state, std::function<void(int)> latencyChangedCallback)
    : AudioProcessingStep(std::move(latencyChangedCallback)), appState(&state),
      deEsserReduction(state.parameters.getRawParameterValue(ParameterIds::deEsserReduction)),
      deEsserLeftCrossover(state.parameters.getRawParameterValue(ParameterIds::deEsserLeftCrossover)),
      deEsserRightCrossover(state.parameters.getRawParameterValue(ParameterIds::deEsserRightCrossover)),
      isolateDeEssed(state.parameters.getRawParameterValue(ParameterIds::isolateDeEssed))
{
}

DeEsserStep5::~DeEsserStep5() = default;

void DeEsserStep5::prepare(const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    StepConventions::prepareSmoothers(
        sampleRate, [this] { updateSmootherTargets(); }, leftCrossoverSmoother, rightCrossoverSmoother,
        reductionSmoother);
    gainComputer.prepare(sampleRate);
    updateFftResources(static_cast<int>(spec.numChannels));
    // Comes last, when the detector and the new adapter exist to be cleared.
    reset();
}

void DeEsserStep5::updateSmootherTargets()
{
    leftCrossoverSmoother.setTargetValue(deEsserLeftCrossover.load());
    rightCrossoverSmoother.setTargetValue(deEsserRightCrossover.load());
    reductionSmoother.setTargetValue(deEsserReduction.load());
}

void DeEsserStep5::updateFftResources(int numChannels)
{
    detector.prepare(sampleRate);
    // Sized here so that switching isolation on never allocates on the audio thread.
    dryCopy.setSize(numChannels, analysisBlockSize);
    // The adapter's latency does not depend on the host's block lengths, so this is its only report.
    blockAdapter = std::make_unique<FixedBlockAdapter>(
        analysisBlockSize, numChannels, [this](juce::AudioBuffer<float>& block) { processFixedBlock(block); },
        [this](int samples) noexcept { reportLatency(samples); });
}

void DeEsserStep5::reset()
{
    detector.reset();
    // Used here as a reset to 0 dB; the crossover and reduction smoothers keep their positions.
    gainComputer.prepare(sampleRate);
    if (blockAdapter != nullptr)
        blockAdapter->reset();
}

void DeEsserStep5::resetToParameters()
{
    reset();
    StepConventions::snapSmoothers([this] { updateSmootherTargets(); }, leftCrossoverSmoother,
                                   rightCrossoverSmoother, reductionSmoother);
}

void DeEsserStep5::processInPlace(juce::AudioBuffer<float>& buffer)
{
    updateSmootherTargets();
    blockAdapter->process(buffer);
}

void DeEsserStep5::processFixedBlock(juce::AudioBuffer<float>& block)
{
    const int n = block.getNumSamples();
    const float leftHz = leftCrossoverSmoother.skip(n);
    const float rightHz = rightCrossoverSmoother.skip(n);
    const float amount = reductionSmoother.skip(n);
    const float level = detector.process(block, leftHz, rightHz);

    DeEsserGainComputer::Result result{};
    if (StepConventions::isOn(isolateDeEssed.load()))
    {
        dryCopy.makeCopyOf(block, true);
        result = gainComputer.process(block, level, amount);
        // What the de-esser takes away, with inverted polarity.
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            juce::FloatVectorOperations::subtract(block.getWritePointer(ch), dryCopy.getReadPointer(ch), n);
    }
    else
    {
        result = gainComputer.process(block, level, amount);
    }

    appState->deEsserMonitor->setTargetValue(DeEsserGainComputer::removedFraction(result.targetDb));
}
