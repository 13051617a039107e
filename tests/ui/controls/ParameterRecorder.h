#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>
#include <vector>

// Records what a host learns from one parameter: "begin", "end" and "value" in the order they come.
class ParameterRecorder : private juce::AudioProcessorParameter::Listener
{
public:
    explicit ParameterRecorder(juce::AudioProcessorParameter& watched) : parameter(watched)
    {
        parameter.addListener(this);
    }
    ~ParameterRecorder() override { parameter.removeListener(this); }

    // The events with repeated "value" entries folded into one.
    std::vector<std::string> events() const
    {
        std::vector<std::string> folded;
        for (const auto& event : log)
            if (folded.empty() || event != "value" || folded.back() != "value")
                folded.push_back(event);
        return folded;
    }

private:
    void parameterValueChanged(int, float) override { log.emplace_back("value"); }
    void parameterGestureChanged(int, bool starting) override
    {
        log.emplace_back(starting ? "begin" : "end");
    }

    juce::AudioProcessorParameter& parameter;
    std::vector<std::string> log;

    JUCE_DECLARE_NON_COPYABLE(ParameterRecorder)
};
