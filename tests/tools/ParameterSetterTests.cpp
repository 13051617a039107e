/*
 * Drives parameter text through a ParameterSetter into the real built VST3 bundle and reads back
 * what the plug-in then shows. The fixture loads a fresh instance for each test; the test walks a
 * table of ID, text and expected outcome with one setter shared by the rows. Accepted text is
 * judged by the string that describe gives afterwards, refused text by the error message and by
 * describe being unchanged.
 */
#include "HostedPluginLoader.h"
#include "ParameterSetter.h"

#include <gtest/gtest.h>

namespace
{
class ParameterSetterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        juce::String error;
        plugin = HostedPluginLoader::load(juce::File(HALCYRA_VST3_BUNDLE), 48000.0, 512, error);
        // A fatal failure here keeps the test body from running, so the bodies can dereference
        // plugin without a check.
        ASSERT_NE(plugin, nullptr) << error;
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace

TEST_F(ParameterSetterTest, TakesValuesInTheParametersOwnUnits)
{
    struct Case
    {
        const char *id, *text, *shown;
    };
    // Rows run in order on one instance. The "1" for analogEnabled comes after "off", so it has to
    // switch the value back on; text that was silently ignored would leave "Off" and fail the row.
    const Case cases[] = {
        {"outputLevel", "-6", "-6.0 dB"},
        {"bellGain", "3dB", "3.0 dB"},
        {"bellGain", " 2.5 dB ", "2.5 dB"},
        {"bellFrequency", "150", "150 Hz"},
        {"highShelfFrequency", "20000", "20000 Hz"},
        {"deEsserReduction", "0.28", "0.280"},
        {"dspOrderSelector", "EQ > De-esser > Comp", "EQ > De-esser > Comp"},
        {"dspOrderSelector", "comp > eq > de-esser", "Comp > EQ > De-esser"},
        {"lowCutSlope", "48", "48"},
        {"analogEnabled", "on", "On"},
        {"analogEnabled", "off", "Off"},
        {"isolateDeEssed", "true", "On"},
        {"isolateDeEssed", "false", "Off"},
        {"analogEnabled", "1", "On"},
        {"analogEnabled", "0", "Off"},
    };
    ParameterSetter setter(*plugin);
    for (const auto& c : cases)
    {
        const auto result = setter.set(c.id, c.text);
        EXPECT_TRUE(result.wasOk()) << c.id << "=" << c.text << ": " << result.getErrorMessage();
        EXPECT_EQ(setter.describe(c.id), c.shown) << c.id << "=" << c.text;
    }
}

TEST_F(ParameterSetterTest, RefusesWhatTheParameterCannotTakeAndLeavesItAlone)
{
    struct Case
    {
        const char *id, *text, *messagePart;
    };
    // Limits are tried just past the edge: 6.1 against a top of 6.0, and 0.005 against a bottom of
    // 0.010. The table of accepted values holds 0.28, which is the upper limit itself.
    const Case cases[] = {
        {"outputGain", "0", "unknown parameter ID \"outputGain\""},
        {"bellGain", "6.1", "out of range (-6.0 to 6.0 dB)"},
        {"bellGain", "-6.1", "out of range"},
        {"deEsserReduction", "0.005", "out of range (0.010 to 0.280)"},
        {"bellGain", "loud", "not a number"},
        {"bellGain", "3 Hz", "not a number"},
        {"bellGain", "", "not a number"},
        {"dspOrderSelector", "EQ then Comp", "is not one of: \"Comp > EQ > De-esser\""},
        {"lowCutSlope", "36", "is not one of"},
        {"analogEnabled", "yes", "(or true/false/1/0)"},
    };
    ParameterSetter setter(*plugin);
    for (const auto& c : cases)
    {
        // Taken anew for each row, so the check needs no knowledge of the parameter's default.
        const auto before = setter.describe(c.id);
        const auto result = setter.set(c.id, c.text);
        EXPECT_TRUE(result.failed()) << c.id << "=" << c.text;
        EXPECT_TRUE(result.getErrorMessage().contains(c.messagePart)) << result.getErrorMessage();
        EXPECT_EQ(setter.describe(c.id), before) << c.id;
    }
}
