/*
 * Pins what a host can see of the processor's parameters. One test walks a hand-written table next
 * to the list from getParameters(), pairing them by index, so the order of the table is itself
 * checked. The other looks parameters up by ID through the parameter tree and checks their
 * concrete classes. IDs are spelled out as literals here, so a renamed ID in the engine fails
 * instead of being followed silently.
 */
#include "engine/Processor.h"

#include <gtest/gtest.h>

namespace
{
// Filled by position in the table below, so the order of the fields matters. Empty choices mean
// that the row is not checked as a choice parameter.
struct Row
{
    const char* id;
    const char* name;
    float start, end, interval, skew, defaultValue;
    const char* label;
    juce::StringArray choices;
};

// These two must stay above the table, which copies them while it is initialised. A string's index
// is its plain value: the default 1 selects "24", and 5 selects "EQ > Comp > De-esser".
const juce::StringArray slopes{"12", "24", "48"};
const juce::StringArray orders{"Comp > EQ > De-esser", "Comp > De-esser > EQ", "De-esser > EQ > Comp",
                               "De-esser > Comp > EQ", "EQ > De-esser > Comp", "EQ > Comp > De-esser"};

// The host's view: order, IDs, names, ranges, skews, defaults (plain values), labels, choices.
const std::vector<Row> hostView{
    {"lowCutFrequency", "Low Cut Frequency", 20, 250, 1, 0.5f, 20, "Hz", {}},
    {"lowCutSlope", "Low Cut Slope", 0, 2, 1, 1, 1, "", slopes},
    {"bellFrequency", "Bell Frequency", 150, 5000, 1, 0.5f, 2000, "Hz", {}},
    {"bellGain", "Bell Gain", -6, 6, 0.1f, 1, 0, "dB", {}},
    {"bellQ", "Bell Q", 0.1f, 3, 0.1f, 1, 0.7f, "", {}},
    {"highShelfFrequency", "High Shelf Frequency", 5000, 20000, 1, 0.5f, 6000, "Hz", {}},
    {"highShelfGain", "High Shelf Gain", -6, 6, 0.1f, 1, 0, "dB", {}},
    {"compressorThreshold", "Compressor Threshold", -40, 0, 0.1f, 1.5f, 0, "dB", {}},
    {"compressorOutputGain", "Compressor Output Gain", -20, 20, 0.1f, 1, 0, "dB", {}},
    {"isolateDeEssed", "Isolate De-essed", 0, 1, 1, 1, 0, "", {}},
    {"deEsserLeftCrossover", "De-esser Left Crossover", 5000, 9000, 10, 1, 7000, "Hz", {}},
    {"deEsserRightCrossover", "De-esser Right Crossover", 9000, 16000, 10, 1, 14000, "Hz", {}},
    {"deEsserReduction", "De-esser Reduction", 0.01f, 0.28f, 0.005f, 1, 0.01f, "", {}},
    {"dspOrderSelector", "DSP Order", 0, 5, 1, 1, 5, "", orders},
    {"analogEnabled", "Analog", 0, 1, 1, 1, 0, "", {}},
    {"outputLevel", "Output Level", -6, 6, 0.1f, 1, 0, "dB", {}},
};
} // namespace

TEST(ParameterLayout, HostSeesTheSixteenParametersInOrder)
{
    Processor p;
    const auto& params = p.getParameters();
    // Stops before the rows are paired by index; an extra parameter at the end would otherwise go
    // unnoticed by the loop.
    ASSERT_EQ(params.size(), static_cast<int>(hostView.size()));

    for (size_t i = 0; i < hostView.size(); ++i)
    {
        const auto& row = hostView[i];
        SCOPED_TRACE(row.id);
        auto* param = dynamic_cast<juce::RangedAudioParameter*>(params[static_cast<int>(i)]);
        ASSERT_NE(param, nullptr);
        EXPECT_EQ(param->getParameterID(), row.id);
        EXPECT_EQ(param->getName(100), row.name);
        EXPECT_EQ(param->getLabel(), row.label);
        EXPECT_EQ(param->getVersionHint(), 1);
        EXPECT_TRUE(param->isAutomatable());
        EXPECT_FALSE(param->isMetaParameter());

        const auto& range = param->getNormalisableRange();
        EXPECT_FLOAT_EQ(range.start, row.start);
        EXPECT_FLOAT_EQ(range.end, row.end);
        EXPECT_FLOAT_EQ(range.interval, row.interval);
        EXPECT_FLOAT_EQ(range.skew, row.skew);
        EXPECT_FALSE(range.symmetricSkew);
        // getDefaultValue() is normalised to 0..1, so it goes back through the range first: for
        // Bell Gain, 0.5 in -6..6 gives 0 dB.
        EXPECT_FLOAT_EQ(param->convertFrom0to1(param->getDefaultValue()), row.defaultValue);
        EXPECT_FLOAT_EQ(p.getAppState().parameters.getRawParameterValue(row.id)->load(), row.defaultValue);

        if (!row.choices.isEmpty())
        {
            auto* choice = dynamic_cast<juce::AudioParameterChoice*>(param);
            ASSERT_NE(choice, nullptr);
            EXPECT_EQ(choice->choices, row.choices);
        }
    }
}

TEST(ParameterLayout, KindsOfTheSwitchesAndChoices)
{
    Processor p;
    auto& apvts = p.getAppState().parameters;
    // A range of 0 to 1 in steps of 1 does not tell a switch from a two-step float, so the class
    // is checked as well.
    for (const char* id : {"isolateDeEssed", "analogEnabled"})
        EXPECT_NE(dynamic_cast<juce::AudioParameterBool*>(apvts.getParameter(id)), nullptr) << id;
    auto* order = dynamic_cast<juce::AudioParameterChoice*>(apvts.getParameter("dspOrderSelector"));
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->getCurrentChoiceName(), "EQ > Comp > De-esser");
    EXPECT_EQ(order->choices[4], "EQ > De-esser > Comp");
    EXPECT_EQ(apvts.state.getType().toString(), "AppParams");
}
