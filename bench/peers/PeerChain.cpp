/*
 * Passes stereo audio through a fixed series of LV2 plug-ins. The constructor loads the lilv world
 * and builds one Lv2Plugin per table entry, in processing order. A plug-in that fails to load
 * stays in the list, so getError() must be empty before process() is called.
 */
#include "bench/peers/PeerChain.h"

#include <cmath>

PeerChain::PeerChain(double sampleRate, int maxBlockSize) : world(lilv_world_new()), scratch(2, maxBlockSize)
{
    lilv_world_load_all(world);
    // Decibels as linear factors: -24 dB becomes about 0.063 and 4 dB about 1.585.
    const float threshold = std::pow(10.0f, -24.0f / 20.0f), makeup = std::pow(10.0f, 4.0f / 20.0f);
    const std::pair<const char*, std::map<std::string, float>> chain[] = {
        {"http://gareus.org/oss/lv2/fil4#stereo",
         {{"enable", 1},
          {"HighPass", 1},
          {"HPfreq", 100},
          {"HPQ", 0.7f},
          {"LSsec", 0},
          {"sec1", 0},
          {"sec2", 0},
          {"sec3", 0},
          {"sec4", 1},
          {"freq4", 2500},
          {"q4", 1},
          {"gain4", 3},
          {"HSsec", 1},
          {"HSfreq", 8000},
          {"HSgain", 2},
          {"LowPass", 0}}},
        {"http://calf.sourceforge.net/plugins/Deesser", {{"f1_freq", 7000}}},
        {"http://lsp-plug.in/plugins/lv2/compressor_stereo",
         {{"al", threshold}, {"at", 10}, {"rt", 60}, {"cr", 3}, {"mk", makeup}}},
        {"http://calf.sourceforge.net/plugins/Saturator", {}},
    };
    for (const auto& [uri, controls] : chain)
        plugins.push_back(std::make_unique<Lv2Plugin>(world, uri, sampleRate, maxBlockSize, controls));
}

PeerChain::~PeerChain()
{
    // The instances were made from this world and must go before it; left to the member's own
    // destructor they would go after it.
    plugins.clear();
    lilv_world_free(world);
}

std::string PeerChain::getError() const
{
    for (const auto& p : plugins)
        if (!p->isValid())
            return p->getError();
    return {};
}

void PeerChain::process(juce::AudioBuffer<float>& block)
{
    // Each plug-in reads one buffer and writes the other; an odd count ends in the scratch buffer.
    const int n = block.getNumSamples();
    auto* a = block.getArrayOfWritePointers();
    auto* b = scratch.getArrayOfWritePointers();
    for (auto& p : plugins)
    {
        p->run(a, b, n);
        std::swap(a, b);
    }
    // The four plug-ins above swap an even number of times, which ends in the block itself and
    // needs no copy.
    if (a != block.getArrayOfWritePointers())
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom(ch, 0, scratch, ch, 0, n);
}
