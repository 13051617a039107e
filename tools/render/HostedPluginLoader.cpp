/*
 * Checks that the bundle exists, scans it for plug-in descriptions and instantiates the first; a
 * step that fails fills error and returns null.
 */
#include "HostedPluginLoader.h"

std::unique_ptr<juce::AudioPluginInstance>
HostedPluginLoader::load(const juce::File& bundle, double sampleRate, int blockLength, juce::String& error)
{
    if (!bundle.exists())
    {
        error = "no plug-in bundle at " + bundle.getFullPathName();
        return nullptr;
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, bundle.getFullPathName());
    if (types.isEmpty())
    {
        error = "no VST3 plug-in found in " + bundle.getFullPathName();
        return nullptr;
    }

    juce::String loadError;
    auto instance = format.createInstanceFromDescription(*types[0], sampleRate, blockLength, loadError);
    // error is left untouched on success, so callers should test the returned pointer, not the
    // text.
    if (instance == nullptr)
        error = "cannot load " + bundle.getFullPathName() + ": " + loadError;
    return instance;
}
