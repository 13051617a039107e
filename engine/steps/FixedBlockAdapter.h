#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

// Lets a routine that only works on blocks of one fixed length run inside a host that sends blocks
// of any length from 1 to the maximum it announced. The output is the block-processed input delayed
// by exactly the latency last reported: as small as a host that keeps its block length allows, and
// raised to one whole block, once per reset, when a change of length would otherwise leave the
// host block without processed samples.
class FixedBlockAdapter
{
public:
    using BlockCallback = std::function<void(juce::AudioBuffer<float>&)>;
    using LatencyCallback = std::function<void(int)>;

    // Sizes every buffer for the maximum host block, so processing never allocates, and reports the
    // latency for a host that keeps that block length.
    FixedBlockAdapter(int blockSize, int maximumHostBlockSize, int numChannels, BlockCallback processBlock,
                      LatencyCallback latencyChanged);

    // The smallest latency that answers every block of a host that keeps the length hostBlockSize.
    static int latencyFor(int blockSize, int hostBlockSize);

    void process(juce::AudioBuffer<float>& block);

    // Empties the buffers; the next block establishes and reports the latency for its own length.
    void reset();

    int getLatency() const { return latency; }

private:
    void processSlice(juce::AudioBuffer<float>& block, int start, int numSamples, bool inputIsClear);
    void establishLatency(int samples);
    void raiseLatencyToOneBlock();
    void setLatency(int samples);
    void appendProcessed(const juce::AudioBuffer<float>& block);
    void readProcessed(juce::AudioBuffer<float>& block, int start, int numChannels, int numSamples);

    BlockCallback processBlock;
    LatencyCallback latencyChanged;
    juce::AudioBuffer<float> inputFifo;
    int inputFill = 0;
    juce::AudioBuffer<float> workBlock;
    // Processed samples on a ring: what the current call hands back, plus one block of history so
    // that raising the latency can repeat samples already handed back.
    juce::AudioBuffer<float> processedRing;
    const int blockSize;
    const int maximumHostBlockSize;
    // Positions in the processed stream, counted from the first pre-roll sample after the reset.
    juce::int64 processedCount = 0;
    juce::int64 readPosition = 0;
    int latency = 0;
    bool latencyEstablished = false;

    JUCE_DECLARE_NON_COPYABLE(FixedBlockAdapter)
};
