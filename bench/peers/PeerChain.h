#pragma once

#include "bench/peers/Lv2Plugin.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <vector>

// What a Linux user would chain for the same voice job, from Debian's LV2 packages: x42 fil4
// (low cut, bell, high shelf), Calf Deesser, LSP Compressor Stereo and Calf Saturator, set to
// match Halcyra's voice preset as closely as their controls allow.
class PeerChain
{
public:
    PeerChain(double sampleRate, int maxBlockSize);
    ~PeerChain();

    // Empty when every peer loaded; else what went wrong.
    std::string getError() const;

    void process(juce::AudioBuffer<float>& block);

private:
    LilvWorld* world;
    std::vector<std::unique_ptr<Lv2Plugin>> plugins;
    juce::AudioBuffer<float> scratch;
};
