/*
 * Turns a stream of host blocks into calls on blocks of one fixed length, with two buffers that
 * swap roles. Input fills the gathering buffer while output is read from the other, one place
 * ahead; when the gathering buffer is full it goes through the callback in place and the roles
 * swap. The buffers, the index and the position carry over between calls, so a block may span
 * several host blocks.
 */
#include "engine/steps/FixedBlockAdapter.h"

FixedBlockAdapter::FixedBlockAdapter(int fixedBlockSize, int numChannels, BlockCallback blockCallback,
                                     LatencyCallback latencyChanged)
    : processBlock(std::move(blockCallback)), blockSize(juce::jmax(1, fixedBlockSize))
{
    for (auto& b : blocks)
        b.setSize(numChannels, blockSize);
    reset();
    if (latencyChanged)
        latencyChanged(getLatency());
}

void FixedBlockAdapter::reset()
{
    for (auto& b : blocks)
        b.clear();
    gathering = 0;
    // The silence already in the gathering block is the pre-roll that delays the output.
    position = getLatency();
}

void FixedBlockAdapter::process(juce::AudioBuffer<float>& block)
{
    // Channels the host block lacks, and a block flagged clear, count as silence.
    const bool inputIsClear = block.hasBeenCleared();
    const int numChannels = juce::jmin(block.getNumChannels(), blocks[0].getNumChannels());
    const int numSamples = block.getNumSamples();

    // With a block size of 4, position starts at 3: the first sample completes a block and gets
    // processed sample 0, the next three get samples 1 to 3. Position stays below blockSize, so
    // every pass takes at least one sample.
    for (int done = 0; done < numSamples;)
    {
        const int count = juce::jmin(numSamples - done, blockSize - position);
        const bool completes = position + count == blockSize;
        auto& input = blocks[gathering];
        // The input is stored before any output is written, because both share the host's memory.
        for (int ch = 0; ch < input.getNumChannels(); ++ch)
        {
            auto* destination = input.getWritePointer(ch, position);
            if (inputIsClear || ch >= numChannels)
                juce::FloatVectorOperations::clear(destination, count);
            else
                juce::FloatVectorOperations::copy(destination, block.getReadPointer(ch, done), count);
        }

        // The last sample of a completed block is answered by the first of that block, processed.
        const int fromPrevious = completes ? count - 1 : count;
        if (fromPrevious > 0)
        {
            const auto& previous = blocks[1 - gathering];
            for (int ch = 0; ch < numChannels; ++ch)
                juce::FloatVectorOperations::copy(block.getWritePointer(ch, done),
                                                  previous.getReadPointer(ch, position + 1), fromPrevious);
        }
        if (completes)
        {
            processBlock(input);
            gathering = 1 - gathering;
            // Only now does this sample exist in processed form, so it is written after the
            // callback.
            for (int ch = 0; ch < numChannels; ++ch)
                block.setSample(ch, done + count - 1, input.getSample(ch, 0));
        }

        position = completes ? 0 : position + count;
        done += count;
    }
}
