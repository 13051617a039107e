#pragma once

#include "engine/steps/AudioProcessingStep.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>

struct AppState;
class LowCutFilterStep;
class BellStep;
class HighShelfStep;
class GainStep;
class OptoCompressorStep;
class DeEsserStep5;
class SaturationStep;

// Owns the seven processing steps and runs them over each block in the selected order, followed by
// saturation and the output level; measures the levels around the chain, adds up the steps'
// latencies for the host and delays the dry signal by that latency while bypassed.
class DspPipeline
{
public:
    DspPipeline(AppState& appState, std::function<void(int)> latencyCallback);
    ~DspPipeline();

    void prepare(double sampleRate, int maximumBlockSize, int numChannels);
    void process(juce::AudioBuffer<float>& buffer);
    void processBypassed(juce::AudioBuffer<float>& buffer);

    // Truncates the raw selector value to one of the six orders; anything outside selects order 0.
    static int orderFromRawValue(float rawValue);

    // The steps in the order the processor asks them for their tail length.
    std::array<const AudioProcessingStep*, 7> getSteps() const;
    bool getIsPrepared() const { return isPrepared; }
    int getLastReportedLatency() const { return lastReportedLatency; }

    // The most the de-esser ever reports (its analysis block); the bypass delay holds this plus the
    // saturation step's latency.
    static constexpr int maximumDeEsserLatency = 256;

private:
    enum class Group
    {
        compressor,
        eq,
        deEsser
    };

    // The six orders of the middle of the chain, by the index of dspOrderSelector.
    static constexpr std::array<std::array<Group, 3>, 6> orderTable{{
        {Group::compressor, Group::eq, Group::deEsser},
        {Group::compressor, Group::deEsser, Group::eq},
        {Group::deEsser, Group::eq, Group::compressor},
        {Group::deEsser, Group::compressor, Group::eq},
        {Group::eq, Group::deEsser, Group::compressor},
        {Group::eq, Group::compressor, Group::deEsser},
    }};

    void setupProcessingSteps();
    void processGroup(Group group, juce::AudioBuffer<float>& buffer);
    void processEqGroup(juce::AudioBuffer<float>& buffer);
    void resetSteps();
    void updateLatency(bool force);

    AppState& appState;
    bool isPrepared = false;
    std::function<void(int)> latencyCallback;
    std::unique_ptr<LowCutFilterStep> lowCutStep;
    std::unique_ptr<BellStep> bellStep;
    std::unique_ptr<HighShelfStep> highShelfStep;
    std::unique_ptr<GainStep> gainStep;
    std::unique_ptr<OptoCompressorStep> compressorStep;
    std::unique_ptr<DeEsserStep5> deEsserStep;
    std::unique_ptr<SaturationStep> saturationStep;
    std::unique_ptr<float> inputLevel;
    std::unique_ptr<float> outputLevel;
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> bypassDelay;
    const std::atomic<float>* dspOrderSelector = nullptr;
    int deEsserLatency = 0;
    int saturationLatency = 0;
    int lastReportedLatency = -1;
    int preparedChannels = 0;
    int preparedBlockSize = 0;

    JUCE_DECLARE_NON_COPYABLE(DspPipeline)
};

// The largest RMS level over the channels of the block; 0 for a cleared or empty block. An
// overflowing channel reads as the largest float, so the level is always finite.
void measureRmsLevel(float& level, const juce::AudioBuffer<float>& buffer);

// Replaces every NaN or infinite sample with 0; true when there was one.
bool zeroNonFiniteSamples(juce::AudioBuffer<float>& buffer);
