/*
 * Loads one LV2 plug-in through lilv and runs it on stereo blocks. The constructor finds the
 * plug-in, offers it the host features, sorts its ports by class and connects those whose buffers
 * stay put. The audio ports are connected in run(), since the caller's buffers may differ from
 * call to call. A failure leaves a message in error and a null instance, so isValid() has to be
 * checked before run(). URIs are numbered by one table that all instances share under a lock.
 */
#include "bench/peers/Lv2Plugin.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstring>
#include <mutex>

namespace
{
// One process-wide URI table: plug-ins compare the numbers they were given at instantiation.
struct UridTable
{
    std::mutex lock;
    std::map<std::string, LV2_URID> ids;
    // The URI with number id sits at index id - 1. Numbers start at 1 because LV2 reserves 0 for
    // "no URID".
    std::vector<std::string> uris;

    static LV2_URID map(LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& t = *static_cast<UridTable*>(handle);
        const std::lock_guard<std::mutex> guard(t.lock);
        // emplace leaves an existing entry alone, so a URI seen before keeps its number. With
        // three URIs stored, a new one gets 4.
        auto [it, added] = t.ids.emplace(uri, static_cast<LV2_URID>(t.uris.size() + 1));
        if (added)
            t.uris.emplace_back(uri);
        return it->second;
    }
    static const char* unmap(LV2_URID_Unmap_Handle handle, LV2_URID id)
    {
        auto& t = *static_cast<UridTable*>(handle);
        const std::lock_guard<std::mutex> guard(t.lock);
        return id >= 1 && id <= t.uris.size() ? t.uris[id - 1].c_str() : nullptr;
    }
};

UridTable urids;
// The feature lists hold pointers to these two structs, so they live at namespace scope rather
// than in the constructor.
LV2_URID_Map mapFeatureData{&urids, UridTable::map};
LV2_URID_Unmap unmapFeatureData{&urids, UridTable::unmap};
constexpr std::size_t eventBufferBytes = 16384;
} // namespace

Lv2Plugin::Lv2Plugin(LilvWorld* world, const std::string& uri, double sampleRate, int maxBlockSize,
                     const std::map<std::string, float>& controls)
{
    LilvNode* uriNode = lilv_new_uri(world, uri.c_str());
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uriNode);
    lilv_node_free(uriNode);
    if (plugin == nullptr)
    {
        error = "not installed: " + uri;
        return;
    }

    // The options carry pointers to these two values, not copies; static storage keeps the
    // pointers good after the constructor returns.
    static std::int32_t blockLength = 0;
    static float rate = 0.0f;
    blockLength = maxBlockSize;
    rate = static_cast<float>(sampleRate);
    const LV2_URID intType = UridTable::map(&urids, LV2_ATOM__Int);
    const LV2_URID floatType = UridTable::map(&urids, LV2_ATOM__Float);
    // The last entry, with key 0 and a null value, ends the list, just as the null pointer ends
    // the feature array below.
    LV2_Options_Option options[] = {
        {LV2_OPTIONS_INSTANCE, 0, UridTable::map(&urids, LV2_BUF_SIZE__maxBlockLength), sizeof(std::int32_t),
         intType, &blockLength},
        {LV2_OPTIONS_INSTANCE, 0, UridTable::map(&urids, LV2_BUF_SIZE__nominalBlockLength),
         sizeof(std::int32_t), intType, &blockLength},
        {LV2_OPTIONS_INSTANCE, 0, UridTable::map(&urids, LV2_PARAMETERS__sampleRate), sizeof(float),
         floatType, &rate},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    LV2_Feature mapFeature{LV2_URID__map, &mapFeatureData};
    LV2_Feature unmapFeature{LV2_URID__unmap, &unmapFeatureData};
    LV2_Feature optionsFeature{LV2_OPTIONS__options, options};
    // Promises the plug-in that no cycle exceeds the maximum block length, so run() must not be
    // given more than maxBlockSize samples.
    LV2_Feature boundedFeature{LV2_BUF_SIZE__boundedBlockLength, nullptr};
    const LV2_Feature* features[] = {&mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr};

    instance = lilv_plugin_instantiate(plugin, sampleRate, features);
    if (instance == nullptr)
    {
        error = "could not instantiate " + uri;
        return;
    }

    LilvNode* audioClass = lilv_new_uri(world, LV2_CORE__AudioPort);
    LilvNode* controlClass = lilv_new_uri(world, LV2_CORE__ControlPort);
    LilvNode* inputClass = lilv_new_uri(world, LV2_CORE__InputPort);
    LilvNode* atomClass = lilv_new_uri(world, LV2_ATOM__AtomPort);
    const std::uint32_t numPorts = lilv_plugin_get_num_ports(plugin);
    // Sized once for all ports and not resized afterwards, because connected control ports keep
    // pointing at its elements.
    controlValues.assign(numPorts, 0.0f);
    std::vector<float> defaults(numPorts, 0.0f);
    // lilv gives NaN for a port without a default, which the loop below turns into 0.
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
    for (std::uint32_t i = 0; i < numPorts; ++i)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        const bool isInput = lilv_port_is_a(plugin, port, inputClass);
        if (lilv_port_is_a(plugin, port, audioClass))
            (isInput ? audioIn : audioOut).push_back(i);
        else if (lilv_port_is_a(plugin, port, controlClass))
        {
            const std::string symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
            const auto set = controls.find(symbol);
            // A value passed for the symbol wins over the default. Output controls are connected
            // too, so that the plug-in has somewhere to write them.
            controlValues[i] =
                set != controls.end() ? set->second : (std::isnan(defaults[i]) ? 0.0f : defaults[i]);
            lilv_instance_connect_port(instance, i, &controlValues[i]);
        }
        else if (lilv_port_is_a(plugin, port, atomClass))
        {
            auto event = std::make_unique<EventPort>();
            // Counted in 64-bit words, 16384 / 8 = 2048 of them, which gives the atoms the 8-byte
            // alignment they need.
            event->storage.assign(eventBufferBytes / sizeof(std::uint64_t), 0);
            event->isInput = isInput;
            lilv_instance_connect_port(instance, i, event->storage.data());
            eventPorts.push_back(std::move(event));
        }
        else
        {
            // Anything else (CV) gets a buffer of its own so that nothing writes through null.
            spareAudio.emplace_back(static_cast<std::size_t>(maxBlockSize), 0.0f);
            // Growing spareAudio moves the inner vectors but not their heap data, so addresses
            // connected earlier stay good.
            lilv_instance_connect_port(instance, i, spareAudio.back().data());
        }
    }
    for (auto* node : {audioClass, controlClass, inputClass, atomClass})
        lilv_node_free(node);
    // run() relies on exactly two audio ports each way. Clearing the instance makes isValid()
    // false and keeps the destructor from freeing it again.
    if (audioIn.size() != 2 || audioOut.size() != 2)
    {
        error = "not a stereo plug-in: " + uri;
        lilv_instance_free(instance);
        instance = nullptr;
        return;
    }
    lilv_instance_activate(instance);
}

Lv2Plugin::~Lv2Plugin()
{
    // An instance that is still set here was also activated, so both calls have their counterpart
    // in the constructor.
    if (instance != nullptr)
    {
        lilv_instance_deactivate(instance);
        lilv_instance_free(instance);
    }
}

void Lv2Plugin::run(const float* const* in, float* const* out, int numSamples)
{
    static const LV2_URID sequenceType = UridTable::map(&urids, LV2_ATOM__Sequence);
    static const LV2_URID chunkType = UridTable::map(&urids, LV2_ATOM__Chunk);
    for (auto& event : eventPorts)
    {
        auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(event->storage.data());
        // An empty sequence in; outputs announce their capacity, as hosts do before every cycle.
        sequence->atom.type = event->isInput ? sequenceType : chunkType;
        // An input counts only the 8-byte body header, hence no events. An output counts the room
        // behind the 8-byte atom header: 16384 - 8 = 16376.
        sequence->atom.size = event->isInput
                                  ? sizeof(LV2_Atom_Sequence_Body)
                                  : static_cast<std::uint32_t>(eventBufferBytes - sizeof(LV2_Atom));
        sequence->body.unit = 0;
        sequence->body.pad = 0;
    }
    for (int ch = 0; ch < 2; ++ch)
    {
        // The cast is there because lilv takes a non-const pointer for any port; an input port is
        // only read.
        lilv_instance_connect_port(instance, audioIn[static_cast<std::size_t>(ch)],
                                   const_cast<float*>(in[ch]));
        lilv_instance_connect_port(instance, audioOut[static_cast<std::size_t>(ch)], out[ch]);
    }
    lilv_instance_run(instance, static_cast<std::uint32_t>(numSamples));
}
