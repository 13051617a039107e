#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

// What one run of the renderer is asked to do, read from its command line.
class RenderSettings
{
public:
    juce::File bundle;
    juce::File input;
    juce::File output;
    // ID and value text, in the order given.
    std::vector<std::pair<juce::String, juce::String>> parameterValues;
    int blockLength = 512;
    bool randomBlockLengths = false;
    juce::int64 randomSeed = 0;
    bool bypassed = false;
    bool compensateLatency = false;

    // Fails with a message naming the bad argument; the bundle defaults to defaultBundle.
    static juce::Result parse(const juce::StringArray& arguments, const juce::File& defaultBundle,
                              RenderSettings& settings);
    static juce::String usage();
};
