#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "HostedBundle.h"

// The built bundle, loaded through JUCE's own VST3 hosting as a host would load it.
namespace
{
// Worked out during static initialisation, before main() runs, so hostedBundlePath() must not need
// anything that main() sets up.
const juce::String bundlePath = hostedBundlePath();

struct HostedPlugin : ::testing::Test
{
    // GoogleTest calls this once, before the first test of the suite, so the bundle is scanned a
    // single time.
    static void SetUpTestSuite()
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile(found, bundlePath);
        ASSERT_EQ(found.size(), 1) << "no plug-in in " << bundlePath;
        // Copied out, because the array owns what it found and deletes it on return. The check
        // above makes index 0 valid.
        description = *found[0];
    }

    // A function that returns a value cannot use ASSERT_NE, so a failed load is recorded here and
    // null is returned; the caller has to stop on null itself.
    std::unique_ptr<juce::AudioPluginInstance> load(double rate = 48000.0, int block = 512)
    {
        juce::VST3PluginFormat format;
        juce::String error;
        auto instance = format.createInstanceFromDescription(description, rate, block, error);
        EXPECT_NE(instance, nullptr) << error;
        return instance;
    }

    // Returns null when no parameter has exactly this name. The plug-in owns the result, which is
    // valid only as long as the instance is.
    static juce::AudioProcessorParameter* byName(juce::AudioPluginInstance& p, const juce::String& name)
    {
        for (auto* param : p.getParameters())
            if (param->getName(100) == name)
                return param;
        return nullptr;
    }

    static juce::PluginDescription description;
};

juce::PluginDescription HostedPlugin::description;
} // namespace

TEST_F(HostedPlugin, Identity)
{
    EXPECT_EQ(description.name, "Halcyra");
    EXPECT_EQ(description.manufacturerName, "Korveth");
    EXPECT_EQ(description.version, "1.1.1");
    EXPECT_EQ(description.pluginFormatName, "VST3");
    EXPECT_EQ(description.category, "Fx");
    EXPECT_FALSE(description.isInstrument);
    EXPECT_EQ(description.numInputChannels, 2);
    EXPECT_EQ(description.numOutputChannels, 2);
}

TEST_F(HostedPlugin, BusesAndParameters)
{
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    ASSERT_EQ(plugin->getBusCount(true), 1);
    ASSERT_EQ(plugin->getBusCount(false), 1);
    EXPECT_EQ(plugin->getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(plugin->getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(plugin->getMainBusNumInputChannels(), 2);
    EXPECT_EQ(plugin->getMainBusNumOutputChannels(), 2);
    EXPECT_FALSE(plugin->acceptsMidi());

    // The order matters as much as the names, since the loop below compares index by index: a
    // parameter inserted in the middle fails every row after it that no longer lines up.
    const juce::StringArray names{"Low Cut Frequency",
                                  "Low Cut Slope",
                                  "Bell Frequency",
                                  "Bell Gain",
                                  "Bell Q",
                                  "High Shelf Frequency",
                                  "High Shelf Gain",
                                  "Compressor Threshold",
                                  "Compressor Output Gain",
                                  "Isolate De-essed",
                                  "De-esser Left Crossover",
                                  "De-esser Right Crossover",
                                  "De-esser Reduction",
                                  "DSP Order",
                                  "Analog",
                                  "Output Level"};
    const auto& params = plugin->getParameters();
    // JUCE's VST3 wrapper adds the host's bypass parameter behind ours.
    ASSERT_EQ(params.size(), names.size() + 1);
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(params[i]->getName(100), names[i]) << i;
    EXPECT_EQ(params[0]->getLabel(), "Hz");
    EXPECT_EQ(params[13]->getCurrentValueAsText(), "EQ > Comp > De-esser");
    // Three stages can be put in 3 x 2 x 1 = 6 orders, one step for each.
    EXPECT_EQ(params[13]->getNumSteps(), 6);
    // There are 16 names at indices 0 to 15, so the bypass parameter is at index 16.
    EXPECT_EQ(plugin->getBypassParameter(), params[names.size()]);
}

TEST_F(HostedPlugin, ProcessesAudioWithTheOutputLevel)
{
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    auto* level = byName(*plugin, "Output Level");
    ASSERT_NE(level, nullptr);
    level->setValueNotifyingHost(0.0f); // -6 dB, the bottom of its range
    plugin->prepareToPlay(48000.0, 512);

    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    double inSquares = 0.0, outSquares = 0.0;
    // The sample index runs on from block to block, so the sine has no jump at the block edges.
    // The first 20 blocks, 10240 samples or about 213 ms, are processed but not measured, which
    // leaves out the start-up.
    for (int block = 0; block < 40; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample(ch, i,
                                 0.25f * std::sin(2.0f * juce::MathConstants<float>::pi * 1000.0f *
                                                  static_cast<float>(block * 512 + i) / 48000.0f));
        // Has to be read before processBlock(), which writes its output over the input in the same
        // buffer.
        const double in = buffer.getRMSLevel(0, 0, 512);
        plugin->processBlock(buffer, midi);
        if (block >= 20)
        {
            inSquares += in * in;
            outSquares += static_cast<double>(buffer.getRMSLevel(0, 0, 512)) * buffer.getRMSLevel(0, 0, 512);
        }
    }
    // The sums hold squares, so the root turns their ratio back into an amplitude ratio: -6 dB is
    // about 0.501, or 0.251 in squares. Only the first channel is measured.
    EXPECT_NEAR(juce::Decibels::gainToDecibels(std::sqrt(outSquares / inSquares)), -6.0, 0.1);
    plugin->releaseResources();
}

TEST_F(HostedPlugin, StateRoundTripsThroughTheHostInterface)
{
    auto source = load();
    ASSERT_NE(source, nullptr);
    // The values are normalised, from 0 to 1, as a host sends them, not in Hz or dB.
    const std::pair<const char*, float> moves[] = {
        {"Bell Gain", 0.8f}, {"DSP Order", 0.4f}, {"Analog", 1.0f}, {"Low Cut Frequency", 0.3f}};
    for (const auto& [name, value] : moves)
        byName(*source, name)->setValueNotifyingHost(value);
    juce::MemoryBlock state;
    source->getStateInformation(state);
    ASSERT_GT(state.getSize(), 0u);

    // A second instance starts without the moves made on the first, so it can match them only
    // through the state. The source stays alive because its values are what the loop compares
    // with.
    auto restored = load();
    ASSERT_NE(restored, nullptr);
    restored->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    for (const auto& [name, value] : moves)
    {
        juce::ignoreUnused(value);
        // The plug-in snaps values to each parameter's interval; the text shows the snapped value.
        EXPECT_NEAR(byName(*restored, name)->getValue(), byName(*source, name)->getValue(), 0.005f) << name;
        EXPECT_EQ(byName(*restored, name)->getCurrentValueAsText(),
                  byName(*source, name)->getCurrentValueAsText())
            << name;
    }
    // Without this the loop would also pass if the moves had done nothing and both instances still
    // stood at their defaults.
    EXPECT_NE(byName(*restored, "Bell Gain")->getValue(), byName(*restored, "Bell Gain")->getDefaultValue());
}

// The built bundle with a voice-like setting, switched while a tone plays: no sample-to-sample step
// across a change of order or of Analog beyond three times the largest of the same tone played
// steadily in either setting.
TEST_F(HostedPlugin, OrderAndAnalogSwitchesDoNotClick)
{
    struct Case
    {
        const char* parameter;
        const char* before;
        const char* after;
        double frequency;
        float amplitude;
        int block;
    };
    const Case cases[] = {
        {"DSP Order", "EQ > Comp > De-esser", "De-esser > EQ > Comp", 100.0, 0.5f, 512},
        {"DSP Order", "Comp > EQ > De-esser", "Comp > De-esser > EQ", 100.0, 0.5f, 64},
        {"Analog", "Off", "On", 60.0, 0.9f, 4096},
        {"Analog", "On", "Off", 60.0, 0.9f, 4096},
    };
    const auto set = [](juce::AudioPluginInstance& plugin, const char* name, const char* text)
    {
        auto* parameter = byName(plugin, name);
        ASSERT_NE(parameter, nullptr) << name;
        parameter->setValueNotifyingHost(parameter->getValueForText(text));
        ASSERT_EQ(parameter->getText(parameter->getValue(), 100), text) << name;
    };
    const auto largestStep = [&](const Case& c, const char* before, const char* after)
    {
        auto plugin = load(48000.0, c.block);
        float largest = -1.0f;
        if (plugin == nullptr)
            return largest;
        set(*plugin, c.parameter, before);
        plugin->prepareToPlay(48000.0, c.block);
        for (const auto& [name, text] :
             {std::pair{"Compressor Threshold", "-20.0"}, std::pair{"De-esser Reduction", "0.280"},
              std::pair{"Bell Frequency", "1000"}, std::pair{"Bell Gain", "4.0"},
              std::pair{"High Shelf Gain", "3.0"}, std::pair{"Low Cut Frequency", "80"}})
            set(*plugin, name, text);
        const int switchAt = (48000 + c.block - 1) / c.block * c.block;
        juce::AudioBuffer<float> buffer(2, c.block);
        juce::MidiBuffer midi;
        float previous = 0.0f;
        for (int start = 0; start < switchAt + 24000; start += c.block)
        {
            if (start == switchAt)
                set(*plugin, c.parameter, after);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < c.block; ++i)
                    buffer.setSample(ch, i,
                                     c.amplitude * static_cast<float>(std::sin(
                                                       juce::MathConstants<double>::twoPi * c.frequency *
                                                       static_cast<double>(start + i) / 48000.0)));
            plugin->processBlock(buffer, midi);
            for (int i = 0; i < c.block; ++i)
            {
                const float sample = buffer.getSample(0, i);
                if (start + i > switchAt - 1024)
                    largest = std::max(largest, std::abs(sample - previous));
                previous = sample;
            }
        }
        plugin->releaseResources();
        return largest;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.parameter << " " << c.before << " -> " << c.after << ", blocks of " << c.block);
        const float steady = std::max(largestStep(c, c.before, c.before), largestStep(c, c.after, c.after));
        ASSERT_GT(steady, 0.0f);
        const float step = largestStep(c, c.before, c.after);
        EXPECT_LE(step, 3.0f * steady) << "step " << step << ", steady " << steady;
    }
}
