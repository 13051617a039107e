/*
 * Carries one render from settings to finished file. run opens the input first, because its sample
 * rate and channel count decide how the plug-in is loaded and laid out. It then applies parameters
 * and bypass, opens a temporary output, hands reader and writer to OfflineRenderer and moves the
 * result into place. outcome is filled in along the way, so the progress callback can read the
 * length and rate during the render.
 */
#include "RenderJob.h"

#include "HostedPluginLoader.h"
#include "ParameterSetter.h"

RenderJob::RenderJob(RenderSettings settingsToRun) : settings(std::move(settingsToRun)) {}

juce::Result RenderJob::run(const OfflineRenderer::Progress& progress)
{
    outcome = {};
    const auto& inputPath = settings.input.getFullPathName();
    if (!settings.input.existsAsFile())
        return juce::Result::fail("cannot read " + inputPath + ": no such file");
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(settings.input));
    if (reader == nullptr || reader->sampleRate <= 0.0 || reader->numChannels < 1)
        return juce::Result::fail("cannot read " + inputPath + " as a WAV file");
    outcome.sampleRate = reader->sampleRate;
    outcome.channels = static_cast<int>(reader->numChannels);
    outcome.lengthInSamples = reader->lengthInSamples;

    juce::String error;
    auto plugin = HostedPluginLoader::load(settings.bundle, reader->sampleRate, settings.blockLength, error);
    if (plugin == nullptr)
        return juce::Result::fail(error);
    outcome.pluginName = plugin->getName();

    auto layout = plugin->getBusesLayout();
    const auto channelSet = juce::AudioChannelSet::canonicalChannelSet(outcome.channels);
    if (layout.inputBuses.isEmpty() || layout.outputBuses.isEmpty())
        return juce::Result::fail(outcome.pluginName + " has no main audio input and output");
    // Only the main buses, at index 0, take the input's channel set; further buses keep the layout
    // the plug-in reported.
    layout.inputBuses.getReference(0) = channelSet;
    layout.outputBuses.getReference(0) = channelSet;
    if (!plugin->setBusesLayout(layout))
        return juce::Result::fail(outcome.pluginName + " does not accept " + juce::String(outcome.channels) +
                                  "-channel audio");

    ParameterSetter setter(*plugin);
    for (const auto& [id, value] : settings.parameterValues)
    {
        const auto result = setter.set(id, value);
        if (result.failed())
            return result;
    }
    if (settings.bypassed)
    {
        auto* bypass = plugin->getBypassParameter();
        if (bypass == nullptr)
            return juce::Result::fail(outcome.pluginName + " cannot be bypassed by the host");
        // Set after the parameters, so a value given for the bypass parameter itself cannot undo
        // it.
        bypass->setValueNotifyingHost(1.0f);
    }
    // Saving the state hands pending parameter changes to the plug-in at once; before prepare they
    // then hold from the first sample rather than glide in from the defaults.
    juce::MemoryBlock flushed;
    plugin->getStateInformation(flushed);
    for (const auto& parameterValue : settings.parameterValues)
        outcome.parameterLines.add(parameterValue.first + " = " + setter.describe(parameterValue.first));

    const auto& outputPath = settings.output.getFullPathName();
    if (!settings.output.getParentDirectory().isDirectory())
        return juce::Result::fail("cannot write " + outputPath + ": no such directory");
    // Its destructor deletes the temporary file if it was not moved into place. writer is declared
    // later, so on an early return it is destroyed, and its file closed, first.
    juce::TemporaryFile temporary(settings.output);
    std::unique_ptr<juce::AudioFormatWriter> writer;
    {
        auto stream = temporary.getFile().createOutputStream();
        if (stream == nullptr)
            return juce::Result::fail("cannot write " + outputPath);
        // createWriterFor takes the stream over only when it succeeds; until then the unique_ptr
        // owns it and frees it on failure.
        writer.reset(juce::WavAudioFormat().createWriterFor(
            stream.get(), reader->sampleRate, static_cast<unsigned int>(outcome.channels), 32, {}, 0));
        if (writer == nullptr)
            return juce::Result::fail("cannot write " + outputPath + " as a 32-bit float WAV file");
        stream.release(); // the writer owns it now
    }

    auto blocks = settings.randomBlockLengths
                      ? BlockLengthSequence::random(settings.blockLength, settings.randomSeed)
                      : BlockLengthSequence::fixed(settings.blockLength);
    OfflineRenderer renderer(*plugin, std::move(blocks), settings.compensateLatency);
    // The result is checked only after the report is copied and both files are closed, so a failed
    // render still leaves its report in outcome.
    const auto rendered = renderer.render(*reader, *writer, progress);
    outcome.render = renderer.getReport();
    // Destroying the writer completes the WAV header and closes the file, which must happen before
    // the move. Closing the reader matters when input and output are the same file.
    writer.reset();
    reader.reset();
    if (rendered.failed())
        return rendered;
    if (!temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail("cannot write " + outputPath);
    return juce::Result::ok();
}
