#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>
#include <vector>

// The last few thousand samples of a mono signal, written by the audio thread and copied by the
// spectrum displays. The sequence counter is odd while a write is in progress, so that a reader can
// tell a copy that overlapped a write and throw it away instead of waiting.
struct SampleRingBuffer
{
    explicit SampleRingBuffer(int numSlots);

    // Appends the channel average of every sample of the buffer.
    void push(const juce::AudioBuffer<float>& buffer);
    void clear();

    // The reader side: copies the history oldest first into dest (size floats). False, with dest
    // possibly half written, when a write was in progress or happened meanwhile.
    bool copyTo(float* dest) const;

    std::vector<std::atomic<float>> samples;
    std::atomic<int> writeIndex{0};
    const int size;
    std::atomic<float> sampleRate{44100.0f};
    std::atomic<std::uint64_t> sequence{0};

    JUCE_DECLARE_NON_COPYABLE(SampleRingBuffer)
};
