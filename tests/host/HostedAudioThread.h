#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

// A host's audio thread for the hosted instance: a tone, block after block, at about real time, with
// what came out.
class HostedAudioThread
{
public:
    explicit HostedAudioThread(juce::AudioPluginInstance& p) : plugin(p), worker([this] { run(); }) {}
    ~HostedAudioThread()
    {
        running = false;
        worker.join();
    }

    int blocks() const { return processed.load(); }
    // Silence instead of the tone from the next block on, as a host whose transport stopped.
    void setSilent(bool shouldBeSilent) { silent = shouldBeSilent; }
    float peak() const { return outputPeak.load(); }
    bool allFinite() const { return finite.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer(2, 512);
        juce::MidiBuffer midi;
        juce::int64 position = 0;
        while (running)
        {
            for (int i = 0; i < buffer.getNumSamples(); ++i, ++position)
            {
                const auto phase =
                    2.0 * juce::MathConstants<double>::pi * 440.0 * static_cast<double>(position) / 48000.0;
                for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                    buffer.setSample(ch, i, silent ? 0.0f : 0.25f * static_cast<float>(std::sin(phase)));
            }
            plugin.processBlock(buffer, midi);
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            {
                const auto range = buffer.findMinMax(ch, 0, buffer.getNumSamples());
                if (!std::isfinite(range.getStart()) || !std::isfinite(range.getEnd()))
                    finite = false;
                outputPeak = std::max(outputPeak.load(), std::max(-range.getStart(), range.getEnd()));
            }
            ++processed;
            // About real time: the machine is shared.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    juce::AudioPluginInstance& plugin;
    std::atomic<bool> running{true};
    std::atomic<int> processed{0};
    std::atomic<float> outputPeak{0.0f};
    std::atomic<bool> finite{true};
    std::atomic<bool> silent{false};
    std::thread worker; // last: it starts once the rest is ready
};
