#pragma once

#include "engine/steps/AudioProcessingStep.h"
#include "engine/steps/StepConventions.h"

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

// Owns the processing steps and runs them over each block in the selected order, followed by
// saturation and the output level; measures the levels around the chain, adds up the steps'
// latencies for the host and delays the dry signal by that latency, which it crossfades with the
// processed signal when the host switches bypass. The middle of the chain (EQ group, compressor and
// de-esser) has a twin that takes over at a change of order, crossfaded in once it has settled.
class DspPipeline
{
public:
    DspPipeline(AppState& appState, std::function<void(int)> latencyCallback);
    ~DspPipeline();

    // Reports the total latency once, at its end: 0 when the stream is refused.
    void prepare(double sampleRate, int maximumBlockSize, int numChannels);
    void process(juce::AudioBuffer<float>& buffer);
    void processBypassed(juce::AudioBuffer<float>& buffer);

    // Truncates the raw selector value to one of the six orders; anything outside selects order 0.
    static int orderFromRawValue(float rawValue);

    // The steps in the order the processor asks them for their tail length.
    std::array<const AudioProcessingStep*, 7> getSteps() const;
    bool getIsPrepared() const { return isPrepared; }
    int getLastReportedLatency() const { return lastReportedLatency; }

    // The rates the steps are made for; the highest any host offers bounds the other end.
    static constexpr double lowestSampleRate = 44100.0;
    static constexpr double highestSampleRate = 768000.0;

private:
    // The crossfade between the processed and the delayed dry signal at each bypass switch.
    static constexpr double crossfadeSeconds = 0.005;
    // After a bypass the steps start from silence; the dry signal plays on while their latency and
    // the settling of their filters and envelopes pass.
    static constexpr double settleSeconds = 0.02;
    // So does the twin at a change of order, while the old order plays on; then the two crossfade.
    static constexpr double orderCrossfadeSeconds = 0.01;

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

    // The steps of the middle of the chain: two sets, one playing, the other resting or taking over.
    struct MiddleSteps
    {
        std::unique_ptr<LowCutFilterStep> lowCut;
        std::unique_ptr<BellStep> bell;
        std::unique_ptr<HighShelfStep> highShelf;
        std::unique_ptr<OptoCompressorStep> compressor;
        std::unique_ptr<DeEsserStep5> deEsser;
    };

    void setupProcessingSteps();
    template <typename ProcessSlice>
    void forEachSlice(juce::AudioBuffer<float>& buffer, ProcessSlice&& process);
    void processSlice(juce::AudioBuffer<float>& block, bool bypassed);
    void delayDrySignal(const juce::AudioBuffer<float>& block);
    void runChain(juce::AudioBuffer<float>& block);
    void mixWithDelayedDry(juce::AudioBuffer<float>& block);
    void runMiddle(MiddleSteps& steps, int order, juce::AudioBuffer<float>& buffer);
    void startOrderSwitch(int order);
    void crossfadeToIncoming(juce::AudioBuffer<float>& block);
    void resetSteps();
    // Every meter falls to rest with its own release: nothing is measured or reduced.
    void sendMetersToRest();
    void updateLatency();

    AppState& appState;
    bool isPrepared = false;
    std::function<void(int)> latencyCallback;
    std::array<MiddleSteps, 2> middles;
    std::unique_ptr<GainStep> gainStep;
    std::unique_ptr<SaturationStep> saturationStep;
    std::unique_ptr<float> inputLevel;
    std::unique_ptr<float> outputLevel;
    // The latest dry input on a ring, fed in every block, bypassed or not. The delay is a whole
    // number of samples, so samples are copied, never interpolated.
    juce::AudioBuffer<float> dryHistory;
    int dryWritePosition = 0;
    int dryDelay = 0;
    juce::AudioBuffer<float> delayedDry;
    // Blocks the steps cannot take as they are go through this, sized at prepare.
    juce::AudioBuffer<float> sliceBuffer;
    // The playing set of middle steps and its order (-1: take the selected one, the steps having
    // started afresh); while a switch runs, the other set plays the new order into incomingBuffer.
    int playing = 0;
    int playingOrder = -1;
    int incomingOrder = -1;
    int incomingSettleLeft = 0;
    int incomingFadeDone = 0;
    int orderCrossfadeSamples = 0;
    juce::AudioBuffer<float> incomingBuffer;
    // 1 while the processed signal plays, 0 while the dry one does.
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> wetMix;
    int drySamplesToHold = 0;
    bool stepsStopped = false;
    bool awaitingFirstBlock = true;
    StepConventions::FiniteParameter dspOrderSelector;
    int deEsserLatency = 0;
    int saturationLatency = 0;
    int lastReportedLatency = -1;
    int preparedChannels = 0;
    int preparedBlockSize = 0;
    int settleSamples = 0;

    JUCE_DECLARE_NON_COPYABLE(DspPipeline)
};

// The largest RMS level over the channels of the block; 0 for a cleared or empty block. An
// overflowing channel reads as the largest float, so the level is always finite.
void measureRmsLevel(float& level, const juce::AudioBuffer<float>& buffer);

// Replaces every NaN or infinite sample with 0; true when there was one.
bool zeroNonFiniteSamples(juce::AudioBuffer<float>& buffer);
