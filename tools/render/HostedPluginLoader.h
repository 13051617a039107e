#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loads the first plug-in of a VST3 bundle through JUCE's own VST3 hosting.
class HostedPluginLoader
{
public:
    // Returns null and an error naming the bundle when it is missing or holds no loadable plug-in.
    static std::unique_ptr<juce::AudioPluginInstance> load(const juce::File& bundle, double sampleRate,
                                                           int blockLength, juce::String& error);
};
