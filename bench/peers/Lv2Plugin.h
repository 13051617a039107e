#pragma once

#include <lilv/lilv.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// One LV2 plug-in instance hosted through lilv for the peer comparison: two audio inputs and two
// outputs, control ports at their defaults unless set by symbol, event ports fed empty sequences.
class Lv2Plugin
{
public:
    Lv2Plugin(LilvWorld* world, const std::string& uri, double sampleRate, int maxBlockSize,
              const std::map<std::string, float>& controls);
    ~Lv2Plugin();

    bool isValid() const { return instance != nullptr; }
    const std::string& getError() const { return error; }

    // Processes numSamples of two channels from in into out (separate buffers).
    void run(const float* const* in, float* const* out, int numSamples);

private:
    struct EventPort
    {
        std::vector<std::uint64_t> storage;
        bool isInput;
    };

    LilvInstance* instance = nullptr;
    std::vector<float> controlValues;
    std::vector<std::unique_ptr<EventPort>> eventPorts;
    std::vector<std::uint32_t> audioIn, audioOut;
    std::vector<std::vector<float>> spareAudio;
    std::string error;
};
