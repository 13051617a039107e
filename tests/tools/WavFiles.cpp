/*
 * Writes float buffers as 32-bit WAV files and reads such files back together with their format
 * details, using JUCE's WAV reader and writer.
 */
#include "WavFiles.h"

void WavFiles::write(const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    // A JUCE output stream opened on an existing file starts at its end, so the old file has to go
    // first.
    file.deleteFile();
    auto stream = file.createOutputStream();
    jassert(stream != nullptr);
    std::unique_ptr<juce::AudioFormatWriter> writer(juce::WavAudioFormat().createWriterFor(
        stream.get(), sampleRate, static_cast<unsigned int>(audio.getNumChannels()), 32, {}, 0));
    jassert(writer != nullptr);
    // The writer now owns the stream and will delete it; letting go any earlier would leak the
    // stream if no writer was made.
    stream.release();
    writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
}

WavFiles::Contents WavFiles::read(const juce::File& file)
{
    Contents contents;
    auto stream = file.createInputStream();
    if (stream == nullptr)
        return contents;
    // The stream is handed over at once: with true as the second argument, JUCE deletes it even
    // when it cannot make a reader.
    std::unique_ptr<juce::AudioFormatReader> reader(
        juce::WavAudioFormat().createReaderFor(stream.release(), true));
    if (reader == nullptr)
        return contents;
    contents.audio.setSize(static_cast<int>(reader->numChannels), static_cast<int>(reader->lengthInSamples));
    reader->read(&contents.audio, 0, contents.audio.getNumSamples(), 0, true, true);
    contents.sampleRate = reader->sampleRate;
    contents.bitsPerSample = static_cast<int>(reader->bitsPerSample);
    contents.isFloat = reader->usesFloatingPointData;
    return contents;
}
