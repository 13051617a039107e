/*
 * Feeds a reader's samples through a plug-in in one reused buffer and, on success, writes exactly
 * as many samples as the input holds, dropping the plug-in's leading delay if asked to. The first
 * block is processed before anything is written, because the latency read after it decides where
 * the wanted output begins. Results gather in report, which each render resets; the sequence of
 * block lengths is not rewound between renders.
 */
#include "OfflineRenderer.h"

#include <vector>

namespace juce
{
// JUCE's own step of its dispatch loop (Linux and Windows); the renderer runs no loop of its own.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

OfflineRenderer::OfflineRenderer(juce::AudioPluginInstance& pluginToRender, BlockLengthSequence lengths,
                                 bool compensate)
    : plugin(pluginToRender), blocks(std::move(lengths)), compensateLatency(compensate)
{
}

int OfflineRenderer::settledLatency()
{
    // A latency change reported while processing reaches the host as a message from the plug-in's
    // own message thread; give it a moment to arrive and deliver it.
    const auto until = juce::Time::getMillisecondCounter() + 50;
    // Runs for the full 50 ms even after a message arrives, and sleeps while the queue is empty to
    // spare the processor.
    while (juce::Time::getMillisecondCounter() < until)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    return plugin.getLatencySamples();
}

juce::Result OfflineRenderer::render(juce::AudioFormatReader& input, juce::AudioFormatWriter& output,
                                     const Progress& progress)
{
    report = {};
    const int channels = static_cast<int>(input.numChannels);
    const juce::int64 length = input.lengthInSamples;
    const int maximumBlock = blocks.getMaximumLength();

    plugin.setNonRealtime(true);
    plugin.prepareToPlay(input.sampleRate, maximumBlock);

    // Processing happens in place, so the buffer must be as wide as the widest of file, plug-in
    // input and plug-in output. Only the file's own channels are written.
    juce::AudioBuffer<float> buffer(
        juce::jmax(channels, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()),
        maximumBlock);
    juce::MidiBuffer midi;
    std::vector<const float*> writePointers(static_cast<size_t>(channels));
    juce::int64 readPosition = 0, produced = 0;
    bool latencyKnown = false;
    double lastProgress = 0.0;

    while (report.samplesWritten < length)
    {
        const int blockLength = blocks.next();
        // The buffer was allocated at the maximum length, so the last argument lets it change size
        // without reallocating.
        buffer.setSize(buffer.getNumChannels(), blockLength, false, false, true);
        buffer.clear();
        // After the input ends the plug-in is fed silence until its delayed output is out.
        const auto toRead = static_cast<int>(juce::jmin<juce::int64>(blockLength, length - readPosition));
        if (toRead > 0 && !input.read(&buffer, 0, toRead, readPosition, true, channels > 1))
        {
            plugin.releaseResources();
            return juce::Result::fail("reading the input failed at sample " + juce::String(readPosition));
        }
        readPosition += juce::jmax(0, toRead);

        plugin.processBlock(buffer, midi);

        if (!latencyKnown)
        {
            report.latencySamples = settledLatency();
            latencyKnown = true;
        }

        // Positions count processed samples from the start of the run. With latency 100, length
        // 200 and blocks of 64, the first block yields nothing, the second 28 samples from offset
        // 36, the third and fourth 64 each, and the fifth only 44, which completes the 200.
        const juce::int64 firstWanted =
            (compensateLatency ? report.latencySamples : 0) + report.samplesWritten;
        const juce::int64 start = juce::jmax(produced, firstWanted);
        const juce::int64 end =
            juce::jmin(produced + blockLength, firstWanted + (length - report.samplesWritten));
        if (end > start)
        {
            const auto count = static_cast<int>(end - start);
            for (int c = 0; c < channels; ++c)
                writePointers[static_cast<size_t>(c)] =
                    buffer.getReadPointer(c, static_cast<int>(start - produced));
            if (!output.writeFromFloatArrays(writePointers.data(), channels, count))
            {
                plugin.releaseResources();
                return juce::Result::fail("writing the output failed");
            }
            report.samplesWritten += count;
        }
        produced += blockLength;

        const double done = static_cast<double>(report.samplesWritten) /
                            static_cast<double>(juce::jmax<juce::int64>(1, length));
        // Progress is passed on in steps of at least 1%, so short blocks do not flood the
        // callback.
        if (progress != nullptr && done - lastProgress >= 0.01)
        {
            progress(done);
            lastProgress = done;
        }
    }

    if (progress != nullptr)
        progress(1.0);
    // Asked again before the resources are released, so that a latency that changed during the run
    // can be told from latencySamples.
    report.latencyAtEnd = settledLatency();
    plugin.releaseResources();
    return juce::Result::ok();
}
