/*
 * Holds what both sides of a plug-in instance work on: the parameter tree, two sample histories
 * and four monitors. The constructor creates them all, so users of the pointers need no null
 * check.
 */
#pragma once

#include "engine/SampleRingBuffer.h"
#include "engine/ValueARMonitor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The per-instance state that the engine and the editor share.
struct AppState
{
    // The processor must outlive this object, since the parameter tree keeps a reference to it.
    explicit AppState(juce::AudioProcessor& processor);

    const juce::AudioProcessor::WrapperType wrapperType;
    juce::AudioProcessorValueTreeState parameters;
    std::unique_ptr<SampleRingBuffer> inputRingBuffer;
    std::unique_ptr<SampleRingBuffer> outputRingBuffer;
    std::unique_ptr<ValueARMonitor<float>> inputLevelMonitor;
    std::unique_ptr<ValueARMonitor<float>> outputLevelMonitor;
    std::unique_ptr<ValueARMonitor<float>> compressorMonitor;
    std::unique_ptr<ValueARMonitor<float>> deEsserMonitor;

    static constexpr int ringBufferSize = 2048;
    static constexpr int monitorRefreshHz = 30;

    JUCE_DECLARE_NON_COPYABLE(AppState)
};
