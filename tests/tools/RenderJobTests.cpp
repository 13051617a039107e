/*
 * Renders short WAV files through the built VST3 bundle and checks the files that come out, or the
 * error and the untouched directory when a render must fail. Each test has its own scratch
 * directory: WavFiles writes the input there, settingsFor points a RenderSettings at it, run
 * executes one job, and WavFiles reads the output back. Settings that a test does not change keep
 * the defaults of RenderSettings.
 */
#include "RenderJob.h"
#include "ScratchDirectory.h"
#include "WavFiles.h"

#include <gtest/gtest.h>

namespace
{
// The same seed gives the same samples, so a render can be repeated on identical input. Samples
// lie from -0.25 up to just below 0.25: a random 0 gives -0.25 and 0.5 gives 0, which leaves
// headroom below full scale.
juce::AudioBuffer<float> noise(int channels, int length, juce::int64 seed)
{
    juce::Random random(seed);
    juce::AudioBuffer<float> audio(channels, length);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            audio.setSample(c, i, 0.25f * (2.0f * random.nextFloat() - 1.0f));
    return audio;
}

class RenderJobTest : public testing::Test
{
protected:
    RenderSettings settingsFor(const juce::String& inputName, const juce::String& outputName) const
    {
        RenderSettings settings;
        settings.bundle = juce::File(HALCYRA_VST3_BUNDLE);
        settings.input = scratch.file(inputName);
        settings.output = scratch.file(outputName);
        return settings;
    }

    // Builds a new job for each call, so two runs in one test share only the files on disk.
    static juce::Result run(const RenderSettings& settings)
    {
        RenderJob job(settings);
        return job.run(nullptr);
    }

    ScratchDirectory scratch;
};
} // namespace

TEST_F(RenderJobTest, WritesA32BitFloatFileAtTheInputsRateLengthAndChannels)
{
    struct Case
    {
        int channels;
        double sampleRate;
    };
    for (const auto& c : {Case{1, 44100.0}, Case{2, 48000.0}, Case{2, 96000.0}})
    {
        const auto input = noise(c.channels, 3000, 1);
        // Both file names are reused by each row. From the second row on, out.wav already exists,
        // so the checks below also show that a render replaces an earlier output: a leftover 44100
        // Hz mono file would fail the 48000 Hz stereo row.
        WavFiles::write(scratch.file("in.wav"), input, c.sampleRate);
        const auto result = run(settingsFor("in.wav", "out.wav"));
        ASSERT_TRUE(result.wasOk()) << result.getErrorMessage();

        const auto output = WavFiles::read(scratch.file("out.wav"));
        EXPECT_EQ(output.sampleRate, c.sampleRate);
        EXPECT_EQ(output.bitsPerSample, 32);
        EXPECT_TRUE(output.isFloat);
        EXPECT_EQ(output.audio.getNumChannels(), c.channels);
        EXPECT_EQ(output.audio.getNumSamples(), input.getNumSamples());
    }
}

TEST_F(RenderJobTest, ParametersHoldFromTheFirstSample)
{
    // The output level comes last in the chain, so -6 dB against 0 dB is a fixed ratio at every sample
    // whatever the steps before it do; a value that glides in from the default breaks it at the start.
    WavFiles::write(scratch.file("in.wav"), noise(2, 8192, 2), 48000.0);
    auto settings = settingsFor("in.wav", "unity.wav");
    settings.parameterValues = {{"outputLevel", "0"}};
    ASSERT_TRUE(run(settings).wasOk());
    // Only the output file and the level differ from the first run; the same input and bundle are
    // used, so any other difference between the files breaks the ratio.
    settings.output = scratch.file("quiet.wav");
    settings.parameterValues = {{"outputLevel", "-6"}};
    ASSERT_TRUE(run(settings).wasOk());

    const auto unity = WavFiles::read(scratch.file("unity.wav")).audio;
    const auto quiet = WavFiles::read(scratch.file("quiet.wav")).audio;
    ASSERT_EQ(unity.getNumSamples(), quiet.getNumSamples());
    // -6 dB is a factor of about 0.501, so a sample of 0.2 in the unity file must be about 0.1002
    // in the quiet one, to within 0.00001. The assertion in the loop is a fatal one, so the test
    // stops at the first bad sample instead of reporting thousands.
    const float gain = juce::Decibels::decibelsToGain(-6.0f);
    for (int c = 0; c < unity.getNumChannels(); ++c)
        for (int i = 0; i < unity.getNumSamples(); ++i)
            ASSERT_NEAR(quiet.getSample(c, i), gain * unity.getSample(c, i), 1.0e-5f)
                << "channel " << c << ", sample " << i;
}

TEST_F(RenderJobTest, FailsClearlyAndWritesNothing)
{
    WavFiles::write(scratch.file("in.wav"), noise(2, 1000, 3), 48000.0);
    scratch.file("text.wav").replaceWithText("not audio");
    // This makes the third entry in the scratch directory, after in.wav and text.wav. The loop
    // below counts on exactly three, so another fixture file here means changing that number.
    scratch.file("Empty.vst3").createDirectory();

    struct Case
    {
        // Applied to settings that are otherwise good, so a row can fail only through its own
        // change.
        std::function<void(RenderSettings&)> change;
        const char* messagePart;
    };
    const Case cases[] = {
        {[&](RenderSettings& s) { s.bundle = scratch.file("Missing.vst3"); }, "no plug-in bundle at"},
        {[&](RenderSettings& s) { s.bundle = scratch.file("Empty.vst3"); }, "no VST3 plug-in found in"},
        {[](RenderSettings& s) {
             // The first pair is valid and the second is deliberately misspelt: one unknown ID
             // must fail the whole run even after a good one.
             s.parameterValues = {{"bellGain", "1"}, {"bellGian", "1"}};
         },
         "unknown parameter ID \"bellGian\""},
        {[](RenderSettings& s) {
             s.parameterValues = {{"outputLevel", "-7"}};
         },
         "out of range"},
        {[](RenderSettings& s) {
             s.parameterValues = {{"dspOrderSelector", "EQ"}};
         },
         "is not one of"},
        {[&](RenderSettings& s) { s.input = scratch.file("missing.wav"); }, "no such file"},
        {[&](RenderSettings& s) { s.input = scratch.file("text.wav"); }, "as a WAV file"},
        {[&](RenderSettings& s) { s.output = scratch.file("no/such/dir/out.wav"); }, "no such directory"},
    };
    for (const auto& c : cases)
    {
        auto settings = settingsFor("in.wav", "out.wav");
        c.change(settings);
        const auto result = run(settings);
        EXPECT_TRUE(result.failed()) << c.messagePart;
        EXPECT_TRUE(result.getErrorMessage().contains(c.messagePart)) << result.getErrorMessage();
        EXPECT_FALSE(settings.output.exists()) << c.messagePart;
        // Nor a temporary file left beside it.
        EXPECT_EQ(scratch.file("").getNumberOfChildFiles(juce::File::findFilesAndDirectories), 3)
            << c.messagePart;
    }
}

TEST_F(RenderJobTest, AFailedRunLeavesAnEarlierOutputUntouched)
{
    WavFiles::write(scratch.file("in.wav"), noise(2, 1000, 4), 48000.0);
    scratch.file("out.wav").replaceWithText("earlier render");
    auto settings = settingsFor("in.wav", "out.wav");
    // 12 is above bellGain's upper limit of 6.0 dB, so the run fails although its input and output
    // paths are usable.
    settings.parameterValues = {{"bellGain", "12"}};
    EXPECT_TRUE(run(settings).failed());
    EXPECT_EQ(scratch.file("out.wav").loadFileAsString(), "earlier render");
}
