#pragma once

#include "BlockLengthSequence.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// Streams a file through a hosted plug-in, one block at a time, as a host's offline bounce does.
// The output has the input's length; with latency compensation it starts that many samples later
// in the plug-in's output, so that it lines up with the input.
class OfflineRenderer
{
public:
    struct Report
    {
        int latencySamples = 0; // the latency the output was compensated by, or would have been
        int latencyAtEnd = 0;   // differs from latencySamples when the plug-in changed it mid-render
        juce::int64 samplesWritten = 0;
    };

    using Progress = std::function<void(double fractionDone)>;

    OfflineRenderer(juce::AudioPluginInstance& plugin, BlockLengthSequence blocks, bool compensateLatency);

    // The plug-in's bus layout must already match the reader's channel count.
    juce::Result render(juce::AudioFormatReader& input, juce::AudioFormatWriter& output,
                        const Progress& progress);

    const Report& getReport() const { return report; }

private:
    int settledLatency();

    juce::AudioPluginInstance& plugin;
    BlockLengthSequence blocks;
    bool compensateLatency;
    Report report;
};
