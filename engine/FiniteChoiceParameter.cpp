#include "engine/FiniteChoiceParameter.h"

#include <cmath>

FiniteChoiceParameter::FiniteChoiceParameter(const juce::ParameterID& parameterId, const juce::String& name,
                                             const juce::StringArray& choices, int defaultIndex)
    : juce::AudioParameterChoice(parameterId, name, choices, defaultIndex)
{
    const auto juceRange = juce::AudioParameterChoice::getNormalisableRange();
    range = juce::NormalisableRange<float>(
        juceRange.start, juceRange.end,
        [juceRange](float, float, float v) { return juceRange.convertFrom0to1(v); },
        [juceRange](float, float, float v) { return juceRange.convertTo0to1(v); },
        [this, juceRange](float, float, float v)
        { return std::isnan(v) ? static_cast<float>(getIndex()) : juceRange.snapToLegalValue(v); });
    range.interval = juceRange.interval;
}
