#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Sets a hosted plug-in's parameters by their IDs, from values written in the parameters' own units:
// numbers for continuous parameters, the choice text for choices, on/off/true/false/1/0 for switches.
class ParameterSetter
{
public:
    explicit ParameterSetter(juce::AudioPluginInstance& plugin);

    // Leaves the parameter untouched when the ID or the value is not accepted.
    juce::Result set(const juce::String& id, const juce::String& valueText);

    // The parameter's current value as the plug-in writes it, with its unit; empty for an unknown ID.
    juce::String describe(const juce::String& id) const;

    juce::HostedAudioProcessorParameter* find(const juce::String& id) const;

    // The VST3 parameter ID that JUCE's VST3 wrapper derives from a parameter's string ID.
    static juce::String vst3IdFor(const juce::String& id);

private:
    juce::Result setDiscrete(juce::HostedAudioProcessorParameter& parameter, const juce::String& id,
                             const juce::String& valueText);
    juce::Result setContinuous(juce::HostedAudioProcessorParameter& parameter, const juce::String& id,
                               const juce::String& valueText);

    juce::AudioPluginInstance& plugin;
};
