#include "engine/DspPipeline.h"

#include "engine/AppState.h"
#include "engine/ParameterIds.h"
#include "engine/steps/BellStep.h"
#include "engine/steps/DeEsserStep5.h"
#include "engine/steps/GainStep.h"
#include "engine/steps/HighShelfStep.h"
#include "engine/steps/LowCutFilterStep.h"
#include "engine/steps/OptoCompressorStep.h"
#include "engine/steps/SaturationStep.h"

#include <cmath>
#include <limits>

DspPipeline::DspPipeline(AppState& state, std::function<void(int)> callback)
    : appState(state), latencyCallback(std::move(callback)),
      dspOrderSelector(state.parameters.getRawParameterValue(ParameterIds::dspOrderSelector))
{
    setupProcessingSteps();
    inputLevel = std::make_unique<float>(0.0f);
    outputLevel = std::make_unique<float>(0.0f);
}

DspPipeline::~DspPipeline() = default;

void DspPipeline::setupProcessingSteps()
{
    lowCutStep = std::make_unique<LowCutFilterStep>(appState);
    bellStep = std::make_unique<BellStep>(appState);
    highShelfStep = std::make_unique<HighShelfStep>(appState);
    compressorStep = std::make_unique<OptoCompressorStep>(appState);
    deEsserStep = std::make_unique<DeEsserStep5>(appState,
                                                 [this](int samples)
                                                 {
                                                     deEsserLatency = samples;
                                                     updateLatency(false);
                                                 });
    saturationStep = std::make_unique<SaturationStep>(appState.parameters,
                                                      [this](int samples)
                                                      {
                                                          saturationLatency = samples;
                                                          updateLatency(false);
                                                      });
    gainStep = std::make_unique<GainStep>(appState);
}

std::array<const AudioProcessingStep*, 7> DspPipeline::getSteps() const
{
    return {lowCutStep.get(),  bellStep.get(),       highShelfStep.get(), compressorStep.get(),
            deEsserStep.get(), saturationStep.get(), gainStep.get()};
}

void DspPipeline::prepare(double sampleRate, int maximumBlockSize, int numChannels)
{
    if (!(sampleRate >= 44100.0) || numChannels <= 0 || maximumBlockSize <= 0)
    {
        isPrepared = false;
        return;
    }
    isPrepared = true;
    preparedChannels = numChannels;
    preparedBlockSize = maximumBlockSize;

    const juce::dsp::ProcessSpec spec{sampleRate, static_cast<juce::uint32>(maximumBlockSize),
                                      static_cast<juce::uint32>(numChannels)};

    lowCutStep->prepare(spec);
    bellStep->prepare(spec);
    highShelfStep->prepare(spec);
    compressorStep->prepare(spec);
    deEsserStep->prepare(spec);
    saturationStep->prepare(spec);
    gainStep->prepare(spec);

    // Sized once the steps have reported: the saturation latency is fixed per prepare and the
    // de-esser never reports more than its analysis block.
    bypassDelay.prepare(spec);
    bypassDelay.setMaximumDelayInSamples(maximumDeEsserLatency + saturationLatency);

    *inputLevel = 0.0f;
    *outputLevel = 0.0f;
    appState.inputLevelMonitor->returnToRest();
    appState.outputLevelMonitor->returnToRest();

    updateLatency(true);
}

int DspPipeline::orderFromRawValue(float rawValue)
{
    if (!(rawValue > -1.0f && rawValue < 6.0f))
        return 0;
    const int order = static_cast<int>(rawValue);
    return order >= 0 && order <= 5 ? order : 0;
}

void DspPipeline::process(juce::AudioBuffer<float>& buffer)
{
    juce::ScopedNoDenormals noDenormals;
    if (!isPrepared || buffer.getNumSamples() == 0)
    {
        appState.inputLevelMonitor->returnToRest();
        appState.outputLevelMonitor->returnToRest();
        return;
    }

    // The steps hold only what the last prepare announced: extra channels pass untouched and an
    // over-long block is processed in slices of the prepared size.
    const int numChannels = juce::jmin(buffer.getNumChannels(), preparedChannels);
    const bool wasClear = buffer.hasBeenCleared();
    auto* const* channels = buffer.getArrayOfWritePointers();
    for (int start = 0; start < buffer.getNumSamples(); start += preparedBlockSize)
    {
        const int length = juce::jmin(preparedBlockSize, buffer.getNumSamples() - start);
        juce::AudioBuffer<float> block(channels, numChannels, start, length);
        if (wasClear)
            block.clear();
        else
            // A glitch upstream would otherwise live on in every filter memory and envelope.
            zeroNonFiniteSamples(block);

        measureRmsLevel(*inputLevel, block);
        appState.inputLevelMonitor->setTargetValue(*inputLevel);

        for (const auto group : orderTable[static_cast<size_t>(orderFromRawValue(dspOrderSelector->load()))])
            processGroup(group, block);
        saturationStep->processInPlace(block);
        gainStep->processInPlace(block);

        // A step that blew up (a huge finite input overflowing a filter) starts again from silence.
        if (!block.hasBeenCleared() && zeroNonFiniteSamples(block))
        {
            resetSteps();
            block.clear();
        }

        measureRmsLevel(*outputLevel, block);
        appState.outputLevelMonitor->setTargetValue(*outputLevel);
    }
}

void DspPipeline::processGroup(Group group, juce::AudioBuffer<float>& buffer)
{
    switch (group)
    {
    case Group::compressor:
        compressorStep->processInPlace(buffer);
        break;
    case Group::eq:
        processEqGroup(buffer);
        break;
    case Group::deEsser:
        deEsserStep->processInPlace(buffer);
        break;
    }
}

void DspPipeline::processEqGroup(juce::AudioBuffer<float>& buffer)
{
    lowCutStep->processInPlace(buffer);
    bellStep->processInPlace(buffer);
    highShelfStep->processInPlace(buffer);
}

void DspPipeline::resetSteps()
{
    lowCutStep->reset();
    bellStep->reset();
    highShelfStep->reset();
    compressorStep->reset();
    deEsserStep->reset();
    saturationStep->reset();
    gainStep->reset();
}

void DspPipeline::processBypassed(juce::AudioBuffer<float>& buffer)
{
    juce::ScopedNoDenormals noDenormals;
    if (isPrepared && buffer.getNumSamples() > 0)
    {
        const int numChannels = juce::jmin(buffer.getNumChannels(), preparedChannels);
        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* samples = buffer.getWritePointer(ch);
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                bypassDelay.pushSample(ch, samples[i]);
                samples[i] = bypassDelay.popSample(ch);
            }
        }
    }
    appState.inputLevelMonitor->returnToRest();
    appState.outputLevelMonitor->returnToRest();
}

void DspPipeline::updateLatency(bool force)
{
    const int total = deEsserLatency + saturationLatency;
    if (!force && total == lastReportedLatency)
        return;
    lastReportedLatency = total;
    // During prepare the steps report before the delay line is sized for them; the forced report
    // at the end of prepare sets the delay in full.
    bypassDelay.setDelay(static_cast<float>(juce::jmin(total, bypassDelay.getMaximumDelayInSamples())));
    latencyCallback(total);
}

void measureRmsLevel(float& level, const juce::AudioBuffer<float>& buffer)
{
    level = 0.0f;
    if (buffer.hasBeenCleared())
        return;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        // Squares of huge samples overflow; the monitors' smoothing cannot come back from infinity.
        const float rms = buffer.getRMSLevel(ch, 0, buffer.getNumSamples());
        level =
            juce::jmax(level, std::isnan(rms) ? 0.0f : juce::jmin(rms, std::numeric_limits<float>::max()));
    }
}

bool zeroNonFiniteSamples(juce::AudioBuffer<float>& buffer)
{
    bool found = false;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        auto* samples = buffer.getWritePointer(ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (!std::isfinite(samples[i]))
            {
                samples[i] = 0.0f;
                found = true;
            }
    }
    return found;
}
