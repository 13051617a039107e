#include "engine/steps/FixedBlockAdapter.h"

FixedBlockAdapter::FixedBlockAdapter(int fixedBlockSize, int maximumHostBlock, int numChannels,
                                     BlockCallback blockCallback, LatencyCallback latencyCallback)
    : processBlock(std::move(blockCallback)), latencyChanged(std::move(latencyCallback)),
      blockSize(fixedBlockSize), maximumHostBlockSize(juce::jmax(1, maximumHostBlock))
{
    inputFifo.setSize(numChannels, blockSize);
    workBlock.setSize(numChannels, blockSize);
    // A call hands back at most one host block that reaches at most one block into the past.
    processedRing.setSize(numChannels, maximumHostBlockSize + blockSize);
    setLatency(latencyFor(blockSize, maximumHostBlockSize));
    reset();
}

int FixedBlockAdapter::latencyFor(int fixedBlockSize, int hostBlockSize)
{
    if (hostBlockSize <= 0)
        return fixedBlockSize;
    if (fixedBlockSize >= hostBlockSize)
        return fixedBlockSize % hostBlockSize == 0 ? fixedBlockSize - hostBlockSize : fixedBlockSize;
    return hostBlockSize % fixedBlockSize == 0 ? 0 : fixedBlockSize;
}

void FixedBlockAdapter::reset()
{
    inputFifo.clear();
    workBlock.clear();
    processedRing.clear();
    inputFill = 0;
    processedCount = 0;
    readPosition = 0;
    latencyEstablished = false;
}

void FixedBlockAdapter::process(juce::AudioBuffer<float>& block)
{
    const bool inputIsClear = block.hasBeenCleared();
    const int numSamples = block.getNumSamples();
    // Over-long blocks go through in slices that the ring was sized for, at the one latency that
    // answers any slicing.
    const bool overLong = numSamples > maximumHostBlockSize;
    if (!latencyEstablished)
        establishLatency(overLong ? blockSize : latencyFor(blockSize, numSamples));
    if (overLong)
        raiseLatencyToOneBlock();

    for (int start = 0; start < numSamples; start += maximumHostBlockSize)
        processSlice(block, start, juce::jmin(maximumHostBlockSize, numSamples - start), inputIsClear);
}

void FixedBlockAdapter::processSlice(juce::AudioBuffer<float>& block, int start, int numSamples,
                                     bool inputIsClear)
{
    const int completeBlocks = (inputFill + numSamples) / blockSize;
    // One block of latency answers every sequence of lengths, so this happens once per reset.
    if (processedCount + static_cast<juce::int64>(completeBlocks) * blockSize < readPosition + numSamples)
        raiseLatencyToOneBlock();

    // Channels the host block lacks, and a block flagged clear, count as silence.
    const int numChannels = juce::jmin(block.getNumChannels(), workBlock.getNumChannels());
    const auto copyInput = [&](float* destination, int ch, int offset, int count)
    {
        if (count <= 0)
            return;
        if (inputIsClear || ch >= numChannels)
            juce::FloatVectorOperations::clear(destination, count);
        else
            juce::FloatVectorOperations::copy(destination, block.getReadPointer(ch, start + offset), count);
    };

    int consumed = 0;
    for (int b = 0; b < completeBlocks; ++b)
    {
        const int fromHost = blockSize - inputFill;
        for (int ch = 0; ch < workBlock.getNumChannels(); ++ch)
        {
            auto* work = workBlock.getWritePointer(ch);
            juce::FloatVectorOperations::copy(work, inputFifo.getReadPointer(ch), inputFill);
            copyInput(work + inputFill, ch, consumed, fromHost);
        }
        inputFill = 0;
        consumed += fromHost;
        processBlock(workBlock);
        appendProcessed(workBlock);
    }

    const int remaining = numSamples - consumed;
    for (int ch = 0; ch < inputFifo.getNumChannels(); ++ch)
        copyInput(inputFifo.getWritePointer(ch, inputFill), ch, consumed, remaining);
    inputFill += remaining;

    readProcessed(block, start, numChannels, numSamples);
}

void FixedBlockAdapter::establishLatency(int samples)
{
    // The pre-roll of silence in the input FIFO is what delays the output by the latency.
    inputFill = samples;
    processedCount = 0;
    readPosition = 0;
    latencyEstablished = true;
    setLatency(samples);
}

void FixedBlockAdapter::raiseLatencyToOneBlock()
{
    if (latency == blockSize)
        return;
    // Repeats samples already handed back; the pre-roll reaches that far back.
    readPosition -= blockSize - latency;
    setLatency(blockSize);
}

void FixedBlockAdapter::setLatency(int samples)
{
    latency = samples;
    if (latencyChanged)
        latencyChanged(samples);
}

void FixedBlockAdapter::appendProcessed(const juce::AudioBuffer<float>& block)
{
    const int capacity = processedRing.getNumSamples();
    const int position = static_cast<int>(processedCount % capacity);
    const int first = juce::jmin(blockSize, capacity - position);
    for (int ch = 0; ch < processedRing.getNumChannels(); ++ch)
    {
        processedRing.copyFrom(ch, position, block, ch, 0, first);
        processedRing.copyFrom(ch, 0, block, ch, first, blockSize - first);
    }
    processedCount += blockSize;
}

void FixedBlockAdapter::readProcessed(juce::AudioBuffer<float>& block, int start, int numChannels,
                                      int numSamples)
{
    // The pre-roll covers every latency raise, so nothing is read from before the stream.
    jassert(readPosition >= 0 && readPosition + numSamples <= processedCount);
    jassert(processedCount - readPosition <= processedRing.getNumSamples());

    const int capacity = processedRing.getNumSamples();
    const int position = static_cast<int>(readPosition % capacity);
    const int first = juce::jmin(numSamples, capacity - position);
    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* destination = block.getWritePointer(ch, start);
        const auto* ring = processedRing.getReadPointer(ch);
        juce::FloatVectorOperations::copy(destination, ring + position, first);
        juce::FloatVectorOperations::copy(destination + first, ring, numSamples - first);
    }
    readPosition += numSamples;
}
