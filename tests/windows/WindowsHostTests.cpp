// The Windows DLL loaded the ways a Windows host loads it: by hand through its VST3 entry points, and
// through JUCE's VST3 hosting. Runs under Wine.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>

#include <windows.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
// The empty wide literal joins the macro's literal and makes the whole path wide, so the macro
// must expand to a plain string literal.
const wchar_t* const dllPath = L"" HALCYRA_VST3_DLL;

// Looks up one string of the version resource. A missing key and an empty value both give an empty
// string, which then fails the caller's comparison. The text is copied into the result, because
// value points into info.
juce::String queryVersionString(const std::vector<char>& info, const char* key)
{
    void* value = nullptr;
    UINT length = 0;
    // The translation is part of the path, so strings stored under another language or code page
    // are not found. The path stays in a named variable because the wide pointer taken from it is
    // only good while the string lives.
    const auto path = juce::String("\\StringFileInfo\\040904b0\\") + key;
    if (!VerQueryValueW(info.data(), path.toWideCharPointer(), &value, &length) || length == 0)
        return {};
    return juce::String(static_cast<const wchar_t*>(value));
}

// Finds an export by its exact name. A missing export stays null through both casts, so the caller
// can test for it; a wrong Function type is not noticed here and would only show when the pointer
// is called.
template <typename Function> Function entryPoint(HMODULE module, const char* name)
{
    // Through void (*)(), the one function type that converts to any other without a warning.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// Reads the resource from the file without loading the DLL. The version stands there twice, as
// numbers in the fixed block and as text in the string table, so a version change has to reach
// both.
TEST(WindowsDll, VersionResourceNamesTheProduct)
{
    const DWORD size = GetFileVersionInfoSizeW(dllPath, nullptr);
    ASSERT_GT(size, 0u) << "no version resource";
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(dllPath, 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root path yields the fixed block. The pointer leads into info, which must outlive it.
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // Each 32-bit half packs two 16-bit parts, and MAKELONG takes the low word first. MAKELONG(1,
    // 1) is 0x00010001, or 1.1, and a low half of 0 makes the whole 1.1.0.0.
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(1, 1));
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(1, 1));
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));

    const struct
    {
        const char* key;
        const char* expected;
    } strings[] = {{"FileVersion", "1.1.0"},
                   {"ProductVersion", "1.1.0"},
                   {"ProductName", "Halcyra"},
                   {"CompanyName", "Korveth"},
                   {"OriginalFilename", "Halcyra.vst3"}};
    for (const auto& row : strings)
        EXPECT_EQ(queryVersionString(info, row.key), row.expected) << row.key;
}

// The factory as a bare VST3 host sees it: InitDll, GetPluginFactory, release, ExitDll, FreeLibrary,
// twice, because hosts unload a plug-in after scanning it and load it again to use it.
TEST(WindowsDll, FactoryNamesTheClassesAndTheDllUnloadsCleanly)
{
    using namespace Steinberg;
    for (int cycle = 0; cycle < 2; ++cycle)
    {
        SCOPED_TRACE(cycle);
        HMODULE module = LoadLibraryW(dllPath);
        ASSERT_NE(module, nullptr) << "LoadLibrary failed: " << GetLastError();
        const auto initDll = entryPoint<bool (*)()>(module, "InitDll");
        const auto exitDll = entryPoint<bool (*)()>(module, "ExitDll");
        const auto getFactory = entryPoint<IPluginFactory* (*)()>(module, "GetPluginFactory");
        // Checked together before any of them is called, since a null entry point would crash the
        // test run instead of failing the test.
        ASSERT_TRUE(initDll != nullptr && exitDll != nullptr && getFactory != nullptr);
        ASSERT_TRUE(initDll());

        IPluginFactory* factory = getFactory();
        ASSERT_NE(factory, nullptr);
        PFactoryInfo factoryInfo{};
        EXPECT_EQ(factory->getFactoryInfo(&factoryInfo), kResultOk);
        EXPECT_STREQ(factoryInfo.vendor, "Korveth");

        // Every class must carry the codes, but only those in the audio effect category are
        // counted and checked by name. Other categories may be present; a second effect would fail
        // the count.
        int components = 0;
        for (int32 i = 0; i < factory->countClasses(); ++i)
        {
            PClassInfo info{};
            ASSERT_EQ(factory->getClassInfo(i, &info), kResultOk);
            // JUCE puts the manufacturer and plug-in codes into the last eight bytes of every class ID.
            EXPECT_EQ(std::string(info.cid + 8, info.cid + 16), "KrvtHlcy") << info.category;
            if (std::strcmp(info.category, kVstAudioEffectClass) == 0)
            {
                ++components;
                EXPECT_STREQ(info.name, "Halcyra");
            }
        }
        EXPECT_EQ(components, 1);

        // The order matters: the factory's code lives in the DLL, so it is released before
        // ExitDll, and nothing obtained from the module may be used after FreeLibrary.
        factory->release();
        EXPECT_TRUE(exitDll());
        ASSERT_TRUE(FreeLibrary(module));
        // FreeLibrary only gives up one reference. The handle lookup returns null once the module
        // has really left the process, so a reference held elsewhere would fail this check.
        EXPECT_EQ(GetModuleHandleW(dllPath), nullptr) << "the DLL is still loaded";
    }
}

// Loads the plug-in through JUCE's hosting. GoogleTest builds a new fixture for each test, so
// every test scans the DLL again and makes its own instances from the description found.
class HostedWindowsPlugin : public testing::Test
{
protected:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    void SetUp() override
    {
        format.findAllTypesForFile(types, juce::String(dllPath));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use types[0]
        // without checking it.
        ASSERT_EQ(types.size(), 1);
    }

    // Returns null after recording the failure. ASSERT macros cannot be used in a function that
    // returns a value, so the callers stop the test themselves.
    std::unique_ptr<juce::AudioPluginInstance> createInstance()
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription(*types[0], sampleRate, blockSize, error);
        EXPECT_NE(instance, nullptr) << error;
        return instance;
    }

    // The plug-in's own parameters in host order, without JUCE's bypass parameter.
    static juce::Array<juce::AudioProcessorParameter*> pluginParameters(juce::AudioPluginInstance& instance)
    {
        // Holds plain pointers to parameters the instance owns, so the array must not be used
        // after the instance is gone.
        juce::Array<juce::AudioProcessorParameter*> result;
        for (auto* parameter : instance.getParameters())
            if (parameter != instance.getBypassParameter())
                result.add(parameter);
        return result;
    }

    // Matches the full name exactly, case included. An unknown name records a failure and gives
    // null, so the caller must check before using the result.
    static juce::AudioProcessorParameter* findParameter(juce::AudioPluginInstance& instance, const char* name)
    {
        for (auto* parameter : pluginParameters(instance))
            if (parameter->getName(64) == name)
                return parameter;
        ADD_FAILURE() << "no parameter " << name;
        return nullptr;
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
};

TEST_F(HostedWindowsPlugin, DescribesItselfAsTheHalcyraEffect)
{
    const auto& description = *types[0];
    EXPECT_EQ(description.name, "Halcyra");
    EXPECT_EQ(description.manufacturerName, "Korveth");
    EXPECT_EQ(description.version, "1.1.1");
    EXPECT_EQ(description.category, "Fx");
    EXPECT_FALSE(description.isInstrument);
    EXPECT_EQ(description.numInputChannels, 2);
    EXPECT_EQ(description.numOutputChannels, 2);
}

// The count is asserted before bus 0 is fetched, and the loop makes the same checks for the input
// and output side.
TEST_F(HostedWindowsPlugin, HasOneStereoBusEachWay)
{
    auto instance = createInstance();
    ASSERT_NE(instance, nullptr);
    for (const bool isInput : {true, false})
    {
        ASSERT_EQ(instance->getBusCount(isInput), 1);
        const auto* bus = instance->getBus(isInput, 0);
        EXPECT_EQ(bus->getName(), isInput ? "Input" : "Output");
        EXPECT_EQ(bus->getCurrentLayout(), juce::AudioChannelSet::stereo());
    }
    EXPECT_FALSE(instance->acceptsMidi());
    EXPECT_FALSE(instance->producesMidi());
}

// Compares by position, so inserting, moving or renaming a parameter in the plug-in has to be
// matched in this table. An empty label means the parameter shows no unit.
TEST_F(HostedWindowsPlugin, ExposesTheSixteenParametersInOrder)
{
    auto instance = createInstance();
    ASSERT_NE(instance, nullptr);
    const struct
    {
        const char* name;
        const char* label;
    } expected[] = {
        {"Low Cut Frequency", "Hz"},
        {"Low Cut Slope", ""},
        {"Bell Frequency", "Hz"},
        {"Bell Gain", "dB"},
        {"Bell Q", ""},
        {"High Shelf Frequency", "Hz"},
        {"High Shelf Gain", "dB"},
        {"Compressor Threshold", "dB"},
        {"Compressor Output Gain", "dB"},
        {"Isolate De-essed", ""},
        {"De-esser Left Crossover", "Hz"},
        {"De-esser Right Crossover", "Hz"},
        {"De-esser Reduction", ""},
        {"DSP Order", ""},
        {"Analog", ""},
        {"Output Level", "dB"},
    };
    const auto parameters = pluginParameters(*instance);
    // Fatal, because the loop below indexes the table by the plug-in's own count and would run
    // past its end if there were more parameters than rows.
    ASSERT_EQ(parameters.size(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < parameters.size(); ++i)
    {
        EXPECT_EQ(parameters[i]->getName(64), expected[i].name) << i;
        EXPECT_EQ(parameters[i]->getLabel(), expected[i].label) << expected[i].name;
        EXPECT_TRUE(parameters[i]->isAutomatable()) << expected[i].name;
    }
    // The host's bypass reaches the plug-in through JUCE's own parameter.
    EXPECT_NE(instance->getBypassParameter(), nullptr);
}

// Measures the level twice through one instance: first against the input sine, then with Output
// Level turned down against the first measurement.
TEST_F(HostedWindowsPlugin, ProcessesAudioAndFollowsTheOutputLevel)
{
    auto instance = createInstance();
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(sampleRate, blockSize);

    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    const float amplitude = 0.25f;
    // Kept outside the lambda so that the sine runs on without a jump between blocks and between
    // the two renders.
    double phase = 0.0;
    // Half a second of a 1 kHz sine; the RMS of both channels over its second half, after any latency.
    const auto renderRms = [&]
    {
        // 24000 / 512 rounds down to 46 blocks. Blocks 23 to 45 are measured, which gives 23 * 512
        // * 2 = 23552 samples.
        const int blocks = static_cast<int>(sampleRate / 2) / blockSize;
        double sum = 0.0;
        int count = 0;
        for (int block = 0; block < blocks; ++block)
        {
            for (int i = 0; i < blockSize;
                 ++i, phase += juce::MathConstants<double>::twoPi * 1000.0 / sampleRate)
                for (int channel = 0; channel < 2; ++channel)
                    buffer.setSample(channel, i, amplitude * static_cast<float>(std::sin(phase)));
            // Works in place: the output replaces the sine in the buffer, which is why each block
            // is filled anew.
            instance->processBlock(buffer, midi);
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                {
                    const float sample = buffer.getSample(channel, i);
                    if (!std::isfinite(sample))
                    {
                        // Gives up at the first bad sample, which would otherwise spoil the sum.
                        // The 0.0 returned is far from any expected level.
                        ADD_FAILURE() << "non-finite sample in block " << block;
                        return 0.0;
                    }
                    if (block >= blocks / 2)
                    {
                        sum += static_cast<double>(sample) * sample;
                        ++count;
                    }
                }
        }
        return std::sqrt(sum / count);
    };

    // The RMS of a sine is its amplitude over the square root of 2, here about 0.177. One decibel
    // either way allows roughly 0.158 to 0.198.
    const double inputRms = amplitude / std::sqrt(2.0);
    const double unityRms = renderRms();
    EXPECT_NEAR(juce::Decibels::gainToDecibels(unityRms / inputRms), 0.0, 1.0);

    auto* outputLevel = findParameter(*instance, "Output Level");
    ASSERT_NE(outputLevel, nullptr);
    // Parameter values are normalised, so 0 is the lower end of the range and not 0 dB.
    outputLevel->setValueNotifyingHost(0.0f); // -6 dB
    const double quietRms = renderRms();
    // Both renders pass through the same processing, so its own gain cancels out and the tolerance
    // can be ten times tighter than above. A drop of 6 dB is a ratio of about 0.501.
    EXPECT_NEAR(juce::Decibels::gainToDecibels(quietRms / unityRms), -6.0, 0.1);

    instance->releaseResources();
}

// Moves some parameters in one instance, saves its state and loads that into a second one. The
// values are normalised, from 0 to 1.
TEST_F(HostedWindowsPlugin, StateRestoresIntoAFreshInstance)
{
    const struct
    {
        const char* name;
        float value;
    } changes[] = {{"Low Cut Slope", 0.0f}, {"Bell Gain", 0.8f}, {"Isolate De-essed", 1.0f},
                   {"DSP Order", 0.4f},     {"Analog", 1.0f},    {"Output Level", 0.25f}};

    // Outlives the block below, at whose end the source instance is destroyed. These bytes are all
    // that passes to the second instance.
    juce::MemoryBlock state;
    {
        auto source = createInstance();
        ASSERT_NE(source, nullptr);
        source->prepareToPlay(sampleRate, blockSize);
        for (const auto& change : changes)
            if (auto* parameter = findParameter(*source, change.name))
                parameter->setValueNotifyingHost(change.value);
        // A host hands parameter changes to the plug-in with the next block.
        juce::AudioBuffer<float> buffer(2, blockSize);
        // Silence is enough, as the block is processed only to deliver the changes before the
        // state is read.
        buffer.clear();
        juce::MidiBuffer midi;
        source->processBlock(buffer, midi);
        source->getStateInformation(state);
        source->releaseResources();
    }
    ASSERT_GT(state.getSize(), 0u);

    auto restored = createInstance();
    ASSERT_NE(restored, nullptr);
    for (const auto& change : changes)
    {
        if (auto* parameter = findParameter(*restored, change.name))
        {
            // Each target must differ from the fresh instance's value; otherwise the final
            // comparison would pass even if nothing had been restored.
            ASSERT_GT(std::abs(parameter->getValue() - change.value), 0.01f)
                << change.name << " starts there";
        }
    }
    // Called without prepareToPlay or a processed block, so the restored values must be readable
    // from the host's side right away.
    restored->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    for (const auto& change : changes)
    {
        if (auto* parameter = findParameter(*restored, change.name))
        {
            EXPECT_NEAR(parameter->getValue(), change.value, 1e-3f) << change.name;
        }
    }
}
} // namespace
