/*
 * Checks how the words of a command line become render settings, without loading a plug-in or
 * opening audio. The parse helper turns a word list into a StringArray, passes it on with a fixed
 * default bundle and fills the caller's settings. The tests then look at the fields for good lines
 * and at the message for bad ones, so the paths named here need not exist.
 */
#include "RenderSettings.h"

#include <gtest/gtest.h>

namespace
{
// Differs from the path given to --plugin below, so a test can tell which of the two was taken.
const juce::File defaultBundle("/built/Halcyra.vst3");

juce::Result parse(std::initializer_list<const char*> words, RenderSettings& settings)
{
    juce::StringArray arguments;
    for (const auto* word : words)
        arguments.add(word);
    return RenderSettings::parse(arguments, defaultBundle, settings);
}
} // namespace

TEST(RenderSettings, ReadsEveryOption)
{
    RenderSettings settings;
    // The two file names stand at opposite ends with the options between them, so their order
    // alone decides which is input and which is output. The -7 must be taken as the seed of
    // --random-blocks, not as an option of its own.
    ASSERT_TRUE(parse({"in.wav", "--set", "bellGain=3", "--plugin", "/x/Other.vst3", "--set",
                       "dspOrderSelector = EQ > De-esser > Comp", "--block", "64", "--random-blocks", "-7",
                       "--bypass", "--compensate-latency", "out.wav"},
                      settings)
                    .wasOk());
    EXPECT_EQ(settings.bundle, juce::File("/x/Other.vst3"));
    EXPECT_EQ(settings.input, juce::File::getCurrentWorkingDirectory().getChildFile("in.wav"));
    EXPECT_EQ(settings.output, juce::File::getCurrentWorkingDirectory().getChildFile("out.wav"));
    // Asserted first because the next lines index the vector.
    ASSERT_EQ(settings.parameterValues.size(), 2u);
    EXPECT_EQ(settings.parameterValues[0], std::make_pair(juce::String("bellGain"), juce::String("3")));
    // The spaces around the equals sign are dropped, while those inside the value stay.
    EXPECT_EQ(settings.parameterValues[1],
              std::make_pair(juce::String("dspOrderSelector"), juce::String("EQ > De-esser > Comp")));
    EXPECT_EQ(settings.blockLength, 64);
    EXPECT_TRUE(settings.randomBlockLengths);
    EXPECT_EQ(settings.randomSeed, -7);
    EXPECT_TRUE(settings.bypassed);
    EXPECT_TRUE(settings.compensateLatency);
}

TEST(RenderSettings, DefaultsToTheBuiltBundleAndFixedBlocks)
{
    RenderSettings settings;
    ASSERT_TRUE(parse({"in.wav", "out.wav"}, settings).wasOk());
    EXPECT_EQ(settings.bundle, defaultBundle);
    EXPECT_EQ(settings.blockLength, 512);
    EXPECT_FALSE(settings.randomBlockLengths);
    EXPECT_FALSE(settings.bypassed);
    EXPECT_FALSE(settings.compensateLatency);
}

TEST(RenderSettings, RejectsBadArgumentsByName)
{
    struct Case
    {
        // A list is only a view of its words. The arrays behind it live as long as the table
        // because the table is brace-initialised in place; a row copied out must not outlive it.
        std::initializer_list<const char*> words;
        const char* messagePart;
    };
    // For --block, the rows cover a value below 1, a number with trailing text and one that is too
    // large. "=3" has a value but no ID, and a last --set has no word after it.
    const Case cases[] = {
        {{"in.wav"}, "one input and one output"},
        {{"in.wav", "out.wav", "extra.wav"}, "one input and one output"},
        {{"in.wav", "out.wav", "--set", "bellGain"}, "--set needs ID=VALUE"},
        {{"in.wav", "out.wav", "--set", "=3"}, "--set needs ID=VALUE"},
        {{"in.wav", "out.wav", "--set"}, "--set needs ID=VALUE"},
        {{"in.wav", "out.wav", "--block", "0"}, "--block needs"},
        {{"in.wav", "out.wav", "--block", "12x"}, "--block needs"},
        {{"in.wav", "out.wav", "--block", "65537"}, "--block needs"},
        {{"in.wav", "out.wav", "--random-blocks", "seven"}, "--random-blocks needs"},
        {{"in.wav", "out.wav", "--plugin"}, "--plugin needs"},
        {{"in.wav", "out.wav", "--louder"}, "unknown option --louder"},
    };
    for (const auto& c : cases)
    {
        RenderSettings settings;
        const auto result = parse(c.words, settings);
        EXPECT_TRUE(result.failed()) << c.messagePart;
        EXPECT_TRUE(result.getErrorMessage().contains(c.messagePart)) << result.getErrorMessage();
    }
}
