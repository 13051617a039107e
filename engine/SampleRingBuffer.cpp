#include "engine/SampleRingBuffer.h"

SampleRingBuffer::SampleRingBuffer(int numSlots) : samples(static_cast<size_t>(numSlots)), size(numSlots)
{
    for (auto& s : samples)
        s.store(0.0f, std::memory_order_relaxed);
}

void SampleRingBuffer::push(const juce::AudioBuffer<float>& buffer)
{
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    if (numChannels < 1 || numSamples < 1)
        return;

    sequence.fetch_add(1);
    const float scale = 1.0f / static_cast<float>(numChannels);
    int w = writeIndex.load(std::memory_order_relaxed);
    for (int i = 0; i < numSamples; ++i)
    {
        float sum = 0.0f;
        for (int ch = 0; ch < numChannels; ++ch)
            sum += buffer.getSample(ch, i);
        samples[static_cast<size_t>(w)].store(sum * scale, std::memory_order_relaxed);
        if (++w == size)
            w = 0;
    }
    writeIndex.store(w, std::memory_order_relaxed);
    sequence.fetch_add(1);
}

void SampleRingBuffer::clear()
{
    sequence.fetch_add(1);
    for (auto& s : samples)
        s.store(0.0f, std::memory_order_relaxed);
    sequence.fetch_add(1);
}

bool SampleRingBuffer::copyTo(float* dest) const
{
    const auto before = sequence.load(std::memory_order_acquire);
    if ((before & 1u) != 0)
        return false;

    const int start = writeIndex.load(std::memory_order_relaxed);
    int out = 0;
    for (int i = start; i < size; ++i)
        dest[out++] = samples[static_cast<size_t>(i)].load(std::memory_order_relaxed);
    for (int i = 0; i < start; ++i)
        dest[out++] = samples[static_cast<size_t>(i)].load(std::memory_order_relaxed);

    std::atomic_thread_fence(std::memory_order_acquire);
    const auto after = sequence.load(std::memory_order_acquire);
    return after == before;
}
