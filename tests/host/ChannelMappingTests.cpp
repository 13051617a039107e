// The built plug-in driven through the bare VST3 interfaces, as a host that negotiates one layout and
// then states other channel counts in its process calls (Ardour 7.3 on a mono track with strict I/O
// negotiates mono and states two channels per bus).
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/vstspeaker.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace Steinberg;

constexpr int blockLength = 512, blocks = 8;
// What a host's buffers may hold before a call: anything but silence.
constexpr float garbage = 0.75f;

using Channels = std::vector<std::vector<float>>;

// The plug-in's module, loaded and entered as a bare host does, with its factory.
class PluginModule
{
public:
    PluginModule()
    {
        if (!library.open(HALCYRA_VST3_BINARY))
            return;
#if JUCE_WINDOWS
        using Enter = bool (*)();
        if (auto enter = reinterpret_cast<Enter>(library.getFunction("InitDll")))
            entered = enter();
#else
        using Enter = bool (*)(void*);
        if (auto enter = reinterpret_cast<Enter>(library.getFunction("ModuleEntry")))
            entered = enter(library.getNativeHandle());
#endif
        using GetFactory = IPluginFactory* (*)();
        if (auto getFactory = reinterpret_cast<GetFactory>(library.getFunction("GetPluginFactory")))
            factory = owned(getFactory());
    }

    ~PluginModule()
    {
        factory = nullptr;
#if JUCE_WINDOWS
        const char* const exitName = "ExitDll";
#else
        const char* const exitName = "ModuleExit";
#endif
        if (auto exit = reinterpret_cast<bool (*)()>(library.getFunction(exitName));
            exit != nullptr && entered)
            exit();
    }

    bool loaded() const
    {
        return factory != nullptr;
    }

    // A fresh instance of the audio component, initialised without a host context.
    IPtr<Vst::IComponent> createComponent() const
    {
        if (factory == nullptr)
            return nullptr;
        for (int32 i = 0; i < factory->countClasses(); ++i)
        {
            PClassInfo info{};
            if (factory->getClassInfo(i, &info) != kResultOk ||
                std::strcmp(info.category, kVstAudioEffectClass) != 0)
                continue;
            void* object = nullptr;
            if (factory->createInstance(info.cid, Vst::IComponent::iid, &object) != kResultOk ||
                object == nullptr)
                return nullptr;
            auto component = owned(static_cast<Vst::IComponent*>(object));
            return component->initialize(nullptr) == kResultOk ? component : nullptr;
        }
        return nullptr;
    }

private:
    juce::DynamicLibrary library;
    bool entered = false;
    IPtr<IPluginFactory> factory;
};

// A host that negotiates `negotiated` channels on the main buses, then states `statedInputs` and
// `statedOutputs` channels in every process call. Returns every output channel the host handed over,
// block after block.
Channels process(const PluginModule& module, int negotiated, int statedInputs, int statedOutputs)
{
    auto component = module.createComponent();
    EXPECT_NE(component, nullptr);
    if (component == nullptr)
        return {};
    FUnknownPtr<Vst::IAudioProcessor> processor(component);
    EXPECT_NE(processor, nullptr);
    if (processor == nullptr)
        return {};

    auto arrangement = negotiated == 1 ? Vst::SpeakerArr::kMono : Vst::SpeakerArr::kStereo;
    EXPECT_EQ(processor->setBusArrangements(&arrangement, 1, &arrangement, 1), kResultTrue);
    component->activateBus(Vst::kAudio, Vst::kInput, 0, true);
    component->activateBus(Vst::kAudio, Vst::kOutput, 0, true);
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, blockLength, 48000.0};
    EXPECT_EQ(processor->setupProcessing(setup), kResultOk);
    EXPECT_EQ(component->setActive(true), kResultOk);
    processor->setProcessing(true);

    Channels in(static_cast<size_t>(statedInputs), std::vector<float>(blockLength));
    Channels out(static_cast<size_t>(statedOutputs), std::vector<float>(blockLength));
    Channels result(out.size());
    std::vector<float*> inPointers, outPointers;
    for (auto& channel : in)
        inPointers.push_back(channel.data());
    for (auto& channel : out)
        outPointers.push_back(channel.data());

    Vst::AudioBusBuffers inBus, outBus;
    inBus.numChannels = statedInputs;
    inBus.channelBuffers32 = inPointers.data();
    outBus.numChannels = statedOutputs;
    outBus.channelBuffers32 = outPointers.data();
    Vst::ProcessData data;
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = blockLength;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;

    for (int block = 0; block < blocks; ++block)
    {
        // A tone of its own on each negotiated channel; junk on any channel beyond them.
        for (size_t ch = 0; ch < in.size(); ++ch)
            for (int i = 0; i < blockLength; ++i)
                in[ch][static_cast<size_t>(i)] =
                    static_cast<int>(ch) < negotiated
                        ? 0.25f * static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * 440.0 *
                                                              static_cast<double>(ch + 1) *
                                                              (block * blockLength + i) / 48000.0))
                        : garbage;
        for (auto& channel : out)
            std::fill(channel.begin(), channel.end(), garbage);
        EXPECT_EQ(processor->process(data), kResultTrue);
        for (size_t ch = 0; ch < out.size(); ++ch)
            result[ch].insert(result[ch].end(), out[ch].begin(), out[ch].end());
    }

    processor->setProcessing(false);
    component->setActive(false);
    component->terminate();
    return result;
}

float peak(const std::vector<float>& samples)
{
    float largest = 0.0f;
    for (auto sample : samples)
        largest = std::max(largest, std::abs(sample));
    return largest;
}

size_t samplesDiffering(const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return std::max(a.size(), b.size());
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); ++i)
        differing += std::memcmp(&a[i], &b[i], sizeof(float)) != 0 ? 1 : 0;
    return differing;
}

size_t samplesNotZero(const std::vector<float>& samples)
{
    return static_cast<size_t>(
        std::count_if(samples.begin(), samples.end(), [](float s) { return s != 0.0f; }));
}
} // namespace

// More channels stated than negotiated: the negotiated ones are processed as if the host had stated
// exactly them, and every extra output channel is silent. Fewer: refused, every output silent.
TEST(ChannelMapping, NegotiatedChannelsAreProcessedAndExtraOutputsSilent)
{
    const PluginModule module;
    ASSERT_TRUE(module.loaded()) << "no plug-in factory in " << HALCYRA_VST3_BINARY;
    const struct
    {
        const char* host;
        int negotiated, statedInputs, statedOutputs;
    } cases[] = {
        {"mono, stereo buses stated (Ardour 7.3, strict I/O)", 1, 2, 2},
        {"mono, an extra input stated", 1, 2, 1},
        {"mono, an extra output stated", 1, 1, 2},
        {"stereo, three channels stated", 2, 3, 3},
        {"stereo, mono buses stated", 2, 1, 1},
        {"stereo, a mono input stated", 2, 1, 2},
        {"stereo, a mono output stated", 2, 2, 1},
    };
    const Channels reference[] = {process(module, 1, 1, 1), process(module, 2, 2, 2)};
    for (const auto& asNegotiated : reference)
    {
        ASSERT_FALSE(asNegotiated.empty());
        for (const auto& channel : asNegotiated)
            ASSERT_GT(peak(channel), 0.1f) << "silent where the host states the negotiated channels";
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.host);
        const auto output = process(module, c.negotiated, c.statedInputs, c.statedOutputs);
        ASSERT_EQ(output.size(), static_cast<size_t>(c.statedOutputs));
        const bool processable = c.statedInputs >= c.negotiated && c.statedOutputs >= c.negotiated;
        for (size_t ch = 0; ch < output.size(); ++ch)
        {
            SCOPED_TRACE("output channel " + std::to_string(ch));
            if (processable && static_cast<int>(ch) < c.negotiated)
                EXPECT_EQ(samplesDiffering(output[ch], reference[c.negotiated - 1][ch]), 0u)
                    << "differs from the host stating the negotiated channels";
            else
                EXPECT_EQ(samplesNotZero(output[ch]), 0u) << "not silent";
        }
    }
}
