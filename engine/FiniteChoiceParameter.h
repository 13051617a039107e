#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A choice that keeps its index when the host sends a value that is not a number. JUCE's choice
// rounds a NaN to index 0 as it stores it, so no reader after it could keep the last finite value;
// its range is JUCE's but for that one case.
class FiniteChoiceParameter : public juce::AudioParameterChoice
{
public:
    FiniteChoiceParameter(const juce::ParameterID& parameterId, const juce::String& name,
                          const juce::StringArray& choices, int defaultIndex);

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

private:
    juce::NormalisableRange<float> range;
};
