#include "engine/ParameterLayout.h"

#include "engine/FiniteChoiceParameter.h"
#include "engine/ParameterIds.h"

namespace
{
// The calls below fill this by position, so swapping two of the five floats still compiles.
struct FloatRow
{
    const char* id;
    const char* name;
    float start, end, interval, skew, defaultValue;
    // Null for a parameter without a unit.
    const char* label;
};

void addFloat(juce::AudioProcessorValueTreeState::ParameterLayout& layout, const FloatRow& row)
{
    auto attributes = juce::AudioParameterFloatAttributes{};
    if (row.label != nullptr)
        attributes = attributes.withLabel(row.label);
    // The value at a slider position is start + (end - start) * position^(1 / skew). Low Cut
    // Frequency with skew 0.5 gives 20 + 230 * 0.25 = 77.5 half way, which the interval of 1
    // rounds to 78.
    layout.add(std::make_unique<juce::AudioParameterFloat>(
        juce::ParameterID{row.id, 1}, row.name,
        juce::NormalisableRange<float>(row.start, row.end, row.interval, row.skew, false), row.defaultValue,
        attributes));
}

void addChoice(juce::AudioProcessorValueTreeState::ParameterLayout& layout, const char* id, const char* name,
               const juce::StringArray& choices, int defaultIndex)
{
    layout.add(
        std::make_unique<FiniteChoiceParameter>(juce::ParameterID{id, 1}, name, choices, defaultIndex));
}

void addBool(juce::AudioProcessorValueTreeState::ParameterLayout& layout, const char* id, const char* name)
{
    layout.add(std::make_unique<juce::AudioParameterBool>(juce::ParameterID{id, 1}, name, false));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    namespace id = ParameterIds;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    addFloat(layout, {id::lowCutFrequency, "Low Cut Frequency", 20.0f, 250.0f, 1.0f, 0.5f, 20.0f, "Hz"});
    addChoice(layout, id::lowCutSlope, "Low Cut Slope", {"12", "24", "48"}, 1);
    addFloat(layout, {id::bellFrequency, "Bell Frequency", 150.0f, 5000.0f, 1.0f, 0.5f, 2000.0f, "Hz"});
    addFloat(layout, {id::bellGain, "Bell Gain", -6.0f, 6.0f, 0.1f, 1.0f, 0.0f, "dB"});
    addFloat(layout, {id::bellQ, "Bell Q", 0.1f, 3.0f, 0.1f, 1.0f, 0.7f, nullptr});
    addFloat(layout,
             {id::highShelfFrequency, "High Shelf Frequency", 5000.0f, 20000.0f, 1.0f, 0.5f, 6000.0f, "Hz"});
    addFloat(layout, {id::highShelfGain, "High Shelf Gain", -6.0f, 6.0f, 0.1f, 1.0f, 0.0f, "dB"});
    // A skew above 1 gives finer control near 0 dB: half way is about -14.8 dB, not -20.
    addFloat(layout, {id::compressorThreshold, "Compressor Threshold", -40.0f, 0.0f, 0.1f, 1.5f, 0.0f, "dB"});
    addFloat(layout,
             {id::compressorOutputGain, "Compressor Output Gain", -20.0f, 20.0f, 0.1f, 1.0f, 0.0f, "dB"});
    addBool(layout, id::isolateDeEssed, "Isolate De-essed");
    addFloat(layout, {id::deEsserLeftCrossover, "De-esser Left Crossover", 5000.0f, 9000.0f, 10.0f, 1.0f,
                      7000.0f, "Hz"});
    // The two crossover ranges meet at 9000 Hz, so the left one can never lie above the right.
    addFloat(layout, {id::deEsserRightCrossover, "De-esser Right Crossover", 9000.0f, 16000.0f, 10.0f, 1.0f,
                      14000.0f, "Hz"});
    addFloat(layout,
             {id::deEsserReduction, "De-esser Reduction", 0.01f, 0.28f, 0.005f, 1.0f, 0.01f, nullptr});
    // These texts must stay in step with the rows of DspPipeline's orderTable; the default, index
    // 5, is the row eq, compressor, deEsser.
    addChoice(layout, id::dspOrderSelector, "DSP Order",
              {"Comp > EQ > De-esser", "Comp > De-esser > EQ", "De-esser > EQ > Comp", "De-esser > Comp > EQ",
               "EQ > De-esser > Comp", "EQ > Comp > De-esser"},
              5);
    addBool(layout, id::analogEnabled, "Analog");
    addFloat(layout, {id::outputLevel, "Output Level", -6.0f, 6.0f, 0.1f, 1.0f, 0.0f, "dB"});

    return layout;
}
