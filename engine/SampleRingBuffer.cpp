#include "engine/SampleRingBuffer.h"

#include <cmath>

namespace
{
// Makes the counter odd before any sample changes. The increment alone orders only what comes
// before it; the fence keeps the sample stores that follow from becoming visible ahead of the odd
// count, so that a reader who sees a new sample also sees the count changed.
void beginWrite(std::atomic<std::uint64_t>& sequence)
{
    sequence.fetch_add(1);
    std::atomic_thread_fence(std::memory_order_release);
}
} // namespace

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

    beginWrite(sequence);
    const double scale = 1.0 / numChannels;
    int w = writeIndex.load(std::memory_order_relaxed);
    for (int i = 0; i < numSamples; ++i)
    {
        // The host's input arrives unchecked: a NaN or an infinity counts as silence, and the sum runs
        // in double so that huge samples cannot overflow it. The mean of finite floats fits a float.
        double sum = 0.0;
        for (int ch = 0; ch < numChannels; ++ch)
        {
            const float sample = buffer.getSample(ch, i);
            if (std::isfinite(sample))
                sum += sample;
        }
        samples[static_cast<size_t>(w)].store(static_cast<float>(sum * scale), std::memory_order_relaxed);
        if (++w == size)
            w = 0;
    }
    writeIndex.store(w, std::memory_order_relaxed);
    sequence.fetch_add(1);
}

void SampleRingBuffer::clear()
{
    beginWrite(sequence);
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
