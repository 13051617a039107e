#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

// Lets a routine that only works on blocks of one fixed length run inside a host that sends blocks
// of any length. The output is the block-processed input delayed by one block less one sample: the
// least delay that answers every sequence of host block lengths, so it is fixed when the adapter is
// made and never changes while audio runs.
class FixedBlockAdapter
{
public:
    using BlockCallback = std::function<void(juce::AudioBuffer<float>&)>;
    using LatencyCallback = std::function<void(int)>;

    // Sizes both blocks, so processing never allocates, and reports the latency.
    FixedBlockAdapter(int blockSize, int numChannels, BlockCallback processBlock,
                      LatencyCallback latencyChanged);

    static constexpr int latencyFor(int blockSize) { return blockSize - 1; }

    // Any length, also longer than a block or than the host announced.
    void process(juce::AudioBuffer<float>& block);

    // Empties both blocks: the output starts again with one latency of processed silence.
    void reset();

    int getLatency() const { return latencyFor(blockSize); }

private:
    BlockCallback processBlock;
    // One block gathers input while the other, processed last, is handed back: each input sample's
    // output is the processed sample one place further on.
    juce::AudioBuffer<float> blocks[2];
    int gathering = 0;
    int position = 0;
    const int blockSize;

    JUCE_DECLARE_NON_COPYABLE(FixedBlockAdapter)
};
