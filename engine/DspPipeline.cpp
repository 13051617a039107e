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

// The callback must not be empty, because updateLatency() calls it unchecked. The pointer to the
// order parameter is fetched once, which spares the audio thread a lookup by name.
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
    for (auto& middle : middles)
    {
        middle.lowCut = std::make_unique<LowCutFilterStep>(appState);
        middle.bell = std::make_unique<BellStep>(appState);
        middle.highShelf = std::make_unique<HighShelfStep>(appState);
        middle.compressor = std::make_unique<OptoCompressorStep>(appState);
        // These report from their prepare only (both sets the same); the host hears the total once,
        // at the end of it.
        middle.deEsser =
            std::make_unique<DeEsserStep5>(appState, [this](int samples) { deEsserLatency = samples; });
    }
    saturationStep = std::make_unique<SaturationStep>(appState.parameters,
                                                      [this](int samples) { saturationLatency = samples; });
    gainStep = std::make_unique<GainStep>(appState);
}

std::array<const AudioProcessingStep*, 7> DspPipeline::getSteps() const
{
    const auto& middle = middles[0];
    return {middle.lowCut.get(),  middle.bell.get(),    middle.highShelf.get(), middle.compressor.get(),
            middle.deEsser.get(), saturationStep.get(), gainStep.get()};
}

void DspPipeline::prepare(double sampleRate, int maximumBlockSize, int numChannels)
{
    // A rate that is not a number fails both comparisons.
    isPrepared = sampleRate >= lowestSampleRate && sampleRate <= highestSampleRate && numChannels > 0 &&
                 maximumBlockSize > 0;
    if (!isPrepared)
    {
        // The audio passes undelayed from now on.
        updateLatency();
        return;
    }
    preparedChannels = numChannels;
    preparedBlockSize = maximumBlockSize;

    const juce::dsp::ProcessSpec spec{sampleRate, static_cast<juce::uint32>(maximumBlockSize),
                                      static_cast<juce::uint32>(numChannels)};

    for (auto& middle : middles)
    {
        middle.lowCut->prepare(spec);
        middle.bell->prepare(spec);
        middle.highShelf->prepare(spec);
        middle.compressor->prepare(spec);
        middle.deEsser->prepare(spec);
    }
    saturationStep->prepare(spec);
    gainStep->prepare(spec);

    // Neither latency depends on the block lengths the host sends, so the delay is fixed here.
    dryDelay = deEsserLatency + saturationLatency;
    dryHistory.setSize(numChannels, dryDelay + maximumBlockSize);
    dryHistory.clear();
    dryWritePosition = 0;
    delayedDry.setSize(numChannels, maximumBlockSize);
    sliceBuffer.setSize(numChannels, maximumBlockSize);
    incomingBuffer.setSize(numChannels, maximumBlockSize);
    playing = 0;
    playingOrder = incomingOrder = -1;
    orderCrossfadeSamples = juce::jmax(1, static_cast<int>(std::ceil(orderCrossfadeSeconds * sampleRate)));
    wetMix.reset(sampleRate, crossfadeSeconds);
    wetMix.setCurrentAndTargetValue(1.0f);
    settleSamples = dryDelay + static_cast<int>(std::ceil(settleSeconds * sampleRate));
    drySamplesToHold = 0;
    stepsStopped = false;
    awaitingFirstBlock = true;

    *inputLevel = 0.0f;
    *outputLevel = 0.0f;
    appState.inputLevelMonitor->returnToRest();
    appState.outputLevelMonitor->returnToRest();

    updateLatency();
}

// Turns the raw parameter value into an index for orderTable. NaN and values outside the range
// give 0; the test precedes the cast because casting a float that does not fit an int is
// undefined. 5.7 becomes 5.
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
        sendMetersToRest();
        return;
    }

    if (awaitingFirstBlock)
    {
        awaitingFirstBlock = false;
        wetMix.setCurrentAndTargetValue(1.0f);
    }
    if (stepsStopped)
    {
        // Back from bypass the steps start afresh instead of playing what they held before it.
        resetSteps();
        stepsStopped = false;
        drySamplesToHold = settleSamples;
    }
    else if (drySamplesToHold == 0)
    {
        wetMix.setTargetValue(1.0f);
    }
    forEachSlice(buffer, [this](juce::AudioBuffer<float>& block) { processSlice(block, false); });
}

void DspPipeline::processBypassed(juce::AudioBuffer<float>& buffer)
{
    juce::ScopedNoDenormals noDenormals;
    if (isPrepared && buffer.getNumSamples() > 0)
    {
        if (awaitingFirstBlock)
        {
            awaitingFirstBlock = false;
            wetMix.setCurrentAndTargetValue(0.0f);
        }
        drySamplesToHold = 0;
        wetMix.setTargetValue(0.0f);
        forEachSlice(buffer, [this](juce::AudioBuffer<float>& block) { processSlice(block, true); });
    }
    // Also over what the steps published during the crossfade: while bypassed nothing is reduced.
    sendMetersToRest();
}

void DspPipeline::sendMetersToRest()
{
    appState.inputLevelMonitor->returnToRest();
    appState.outputLevelMonitor->returnToRest();
    appState.compressorMonitor->returnToRest();
    appState.deEsserMonitor->returnToRest();
}

// A block that fits is processed in place without a copy. Otherwise 1200 samples at a prepared
// size of 512 become slices of 512, 512 and 176.
template <typename ProcessSlice>
void DspPipeline::forEachSlice(juce::AudioBuffer<float>& buffer, ProcessSlice&& processSlice)
{
    const int numSamples = buffer.getNumSamples();
    if (numSamples <= preparedBlockSize && buffer.getNumChannels() <= preparedChannels)
    {
        processSlice(buffer);
        return;
    }

    // The steps hold only what the last prepare announced: extra channels pass untouched and an
    // over-long block goes through in slices of the prepared size. The slices are copies: a buffer
    // that refers to another one allocates its list of channels from 32 channels on.
    const int numChannels = juce::jmin(buffer.getNumChannels(), preparedChannels);
    // Read first, because getWritePointer() below drops the flag.
    const bool wasClear = buffer.hasBeenCleared();
    if (wasClear)
        // The data behind the flag may be anything; the slices write back into all of it.
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            juce::FloatVectorOperations::clear(buffer.getWritePointer(ch), numSamples);
    for (int start = 0; start < numSamples; start += preparedBlockSize)
    {
        const int length = juce::jmin(preparedBlockSize, numSamples - start);
        // The last argument keeps the memory allocated in prepare(), so a shorter slice does not
        // allocate on the audio thread.
        sliceBuffer.setSize(numChannels, length, false, false, true);
        if (wasClear)
            sliceBuffer.clear();
        else
            for (int ch = 0; ch < numChannels; ++ch)
                sliceBuffer.copyFrom(ch, 0, buffer, ch, start, length);
        processSlice(sliceBuffer);
        for (int ch = 0; ch < numChannels; ++ch)
            buffer.copyFrom(ch, start, sliceBuffer, ch, 0, length);
    }
}

void DspPipeline::processSlice(juce::AudioBuffer<float>& block, bool bypassed)
{
    // Comes before anything changes the block, so the dry path carries the input exactly as it
    // arrived, non-finite samples included.
    delayDrySignal(block);
    // While the fade to dry is still moving this is false and the steps go on working, since they
    // are still partly heard.
    if (bypassed && !wetMix.isSmoothing() && wetMix.getCurrentValue() <= 0.0f)
    {
        // Wholly bypassed: the steps rest until the host switches back.
        stepsStopped = true;
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            block.copyFrom(ch, 0, delayedDry, ch, 0, block.getNumSamples());
        return;
    }

    if (!block.hasBeenCleared())
        // A glitch upstream would otherwise live on in every filter memory and envelope.
        zeroNonFiniteSamples(block);
    if (!bypassed)
    {
        measureRmsLevel(*inputLevel, block);
        appState.inputLevelMonitor->setTargetValue(*inputLevel);
    }

    runChain(block);
    mixWithDelayedDry(block);

    if (!bypassed)
    {
        // Measured after the mix, so the level includes any dry share.
        measureRmsLevel(*outputLevel, block);
        appState.outputLevelMonitor->setTargetValue(*outputLevel);
    }
}

void DspPipeline::delayDrySignal(const juce::AudioBuffer<float>& block)
{
    // The ring holds the delay plus one block, so the block goes in before its delayed samples come
    // out without overwriting any of them.
    const int numSamples = block.getNumSamples(), size = dryHistory.getNumSamples();
    // Adding size keeps the left side from going negative: at write position 40, delay 100 and
    // size 612 the read position is 552. Without a delay both positions are equal and the block
    // comes straight back out.
    const int readPosition = (dryWritePosition + size - dryDelay) % size;
    // Copies split where the ring ends: at position 500 of 612 a block of 256 puts 112 samples at
    // the end and 144 at the start.
    const int firstWritten = juce::jmin(numSamples, size - dryWritePosition);
    const int firstRead = juce::jmin(numSamples, size - readPosition);
    for (int ch = 0; ch < block.getNumChannels(); ++ch)
    {
        auto* ring = dryHistory.getWritePointer(ch);
        if (block.hasBeenCleared())
        {
            juce::FloatVectorOperations::clear(ring + dryWritePosition, firstWritten);
            juce::FloatVectorOperations::clear(ring, numSamples - firstWritten);
        }
        else
        {
            const auto* input = block.getReadPointer(ch);
            juce::FloatVectorOperations::copy(ring + dryWritePosition, input, firstWritten);
            juce::FloatVectorOperations::copy(ring, input + firstWritten, numSamples - firstWritten);
        }
        auto* delayed = delayedDry.getWritePointer(ch);
        juce::FloatVectorOperations::copy(delayed, ring + readPosition, firstRead);
        juce::FloatVectorOperations::copy(delayed + firstRead, ring, numSamples - firstRead);
    }
    dryWritePosition = (dryWritePosition + numSamples) % size;
}

void DspPipeline::runChain(juce::AudioBuffer<float>& block)
{
    const int order = orderFromRawValue(dspOrderSelector.load());
    if (playingOrder < 0)
        playingOrder = order;
    else if (incomingOrder < 0 && order != playingOrder)
        startOrderSwitch(order);

    if (incomingOrder >= 0)
    {
        // Both orders run on the same input; the set that plays goes last, so the meters show it.
        incomingBuffer.setSize(block.getNumChannels(), block.getNumSamples(), false, false, true);
        if (block.hasBeenCleared())
            incomingBuffer.clear();
        else
            for (int ch = 0; ch < block.getNumChannels(); ++ch)
                incomingBuffer.copyFrom(ch, 0, block, ch, 0, block.getNumSamples());
        runMiddle(middles[size_t(1 - playing)], incomingOrder, incomingBuffer);
        runMiddle(middles[size_t(playing)], playingOrder, block);
        crossfadeToIncoming(block);
    }
    else
    {
        runMiddle(middles[size_t(playing)], playingOrder, block);
    }
    saturationStep->processInPlace(block);
    gainStep->processInPlace(block);

    // A step that blew up (a huge finite input overflowing a filter) starts again from silence.
    if (!block.hasBeenCleared() && zeroNonFiniteSamples(block))
    {
        resetSteps();
        block.clear();
    }
}

void DspPipeline::mixWithDelayedDry(juce::AudioBuffer<float>& block)
{
    // Fully wet and steady, the chain's output stays as it is, including its cleared flag.
    if (drySamplesToHold == 0 && !wetMix.isSmoothing() && wetMix.getCurrentValue() >= 1.0f)
        return;

    // Both signals are delayed by the latency, so the crossfade lines them up sample by sample.
    const bool wetIsClear = block.hasBeenCleared();
    for (int i = 0; i < block.getNumSamples(); ++i)
    {
        float wet = 0.0f;
        if (drySamplesToHold > 0)
        {
            // The sample that ends the hold is still dry: with 3 left, three samples are dry and
            // the fourth takes the first value of the fade.
            if (--drySamplesToHold == 0)
                wetMix.setTargetValue(1.0f);
        }
        else
        {
            // Advanced once per sample, outside the channel loop, so that all channels get the
            // same mix and the fade keeps its length.
            wet = wetMix.getNextValue();
        }
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
        {
            const float dry = delayedDry.getSample(ch, i);
            // The flag was saved before the loop because the first setSample() drops it.
            const float processed = wetIsClear ? 0.0f : block.getSample(ch, i);
            // With wet at 0.25, a processed 0.8 and a dry 0.4 give 0.2 + 0.3 = 0.5.
            block.setSample(ch, i, wet * processed + (1.0f - wet) * (std::isfinite(dry) ? dry : 0.0f));
        }
    }
}

void DspPipeline::runMiddle(MiddleSteps& steps, int order, juce::AudioBuffer<float>& buffer)
{
    for (const auto group : orderTable[static_cast<size_t>(order)])
        switch (group)
        {
        case Group::compressor:
            steps.compressor->processInPlace(buffer);
            break;
        case Group::eq:
            steps.lowCut->processInPlace(buffer);
            steps.bell->processInPlace(buffer);
            steps.highShelf->processInPlace(buffer);
            break;
        case Group::deEsser:
            steps.deEsser->processInPlace(buffer);
            break;
        }
}

// Moving the de-esser's delay within the chain would shift the other steps' input in time, so the
// new order starts on the resting set, from silence and at the present parameter values, and is
// heard once its latency has passed and its filters and envelopes have settled.
void DspPipeline::startOrderSwitch(int order)
{
    auto& incoming = middles[size_t(1 - playing)];
    incoming.lowCut->resetToParameters();
    incoming.bell->resetToParameters();
    incoming.highShelf->resetToParameters();
    incoming.compressor->resetToParameters();
    incoming.deEsser->resetToParameters();
    incomingOrder = order;
    incomingSettleLeft = settleSamples;
    incomingFadeDone = 0;
}

void DspPipeline::crossfadeToIncoming(juce::AudioBuffer<float>& block)
{
    const int numSamples = block.getNumSamples();
    const bool playingIsClear = block.hasBeenCleared(), incomingIsClear = incomingBuffer.hasBeenCleared();
    const int held = juce::jmin(incomingSettleLeft, numSamples);
    incomingSettleLeft -= held;
    if (held < numSamples && !(playingIsClear && incomingIsClear))
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
        {
            auto* out = block.getWritePointer(ch);
            const auto* in = incomingBuffer.getReadPointer(ch);
            if (playingIsClear)
                // What lies behind a clear flag may be anything.
                juce::FloatVectorOperations::clear(out, held);
            for (int i = held, done = incomingFadeDone; i < numSamples; ++i)
            {
                const float from = playingIsClear ? 0.0f : out[i], to = incomingIsClear ? 0.0f : in[i];
                done = juce::jmin(done + 1, orderCrossfadeSamples);
                const float w = static_cast<float>(done) / static_cast<float>(orderCrossfadeSamples);
                out[i] = from + w * (to - from);
            }
        }
    incomingFadeDone = juce::jmin(incomingFadeDone + numSamples - held, orderCrossfadeSamples);
    if (incomingFadeDone == orderCrossfadeSamples)
    {
        playing = 1 - playing;
        playingOrder = incomingOrder;
        incomingOrder = -1;
    }
}

void DspPipeline::resetSteps()
{
    for (auto& middle : middles)
    {
        middle.lowCut->reset();
        middle.bell->reset();
        middle.highShelf->reset();
        middle.compressor->reset();
        middle.deEsser->reset();
    }
    // The steps start afresh in the selected order; a switch under way has nothing left to fade from.
    playingOrder = incomingOrder = -1;
    saturationStep->reset();
    gainStep->reset();
}

void DspPipeline::updateLatency()
{
    // A refused prepare() leaves the two step latencies at their old values, so isPrepared decides
    // whether they count.
    lastReportedLatency = isPrepared ? deEsserLatency + saturationLatency : 0;
    latencyCallback(lastReportedLatency);
}

// Leaves the RMS of the loudest channel in level: 0.2 and 0.5 give 0.5. A cleared buffer gives 0,
// a NaN counts as 0, and infinity is capped at the largest float.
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

// Returns whether anything was replaced. Callers check hasBeenCleared() first, because
// getWritePointer() drops that flag even if no sample changes.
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
