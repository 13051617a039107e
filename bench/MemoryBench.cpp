#include "bench/BenchSupport.h"

#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

namespace
{
double residentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0;
}

// Resident memory that each further instance adds once prepared at 48 kHz / 1024 and run once,
// so that every buffer it sized has been touched. The first instance, which pulls in JUCE's
// shared singletons, is left out of the figure.
void residentSizePerInstance(benchmark::State& state)
{
    const int instances = static_cast<int>(state.range(0));
    double perInstance = 0.0;
    for (auto _ : state)
    {
        std::vector<std::unique_ptr<Processor>> processors;
        auto make = [&]
        {
            auto p = std::make_unique<Processor>();
            BenchSupport::setVoicePreset(*p, true);
            p->prepareToPlay(48000.0, 1024);
            juce::AudioBuffer<float> block(2, 1024);
            block.clear();
            juce::MidiBuffer midi;
            p->processBlock(block, midi);
            processors.push_back(std::move(p));
        };
        make();
        const double before = residentKiB();
        for (int i = 0; i < instances; ++i)
            make();
        perInstance = (residentKiB() - before) / instances;
    }
    state.counters["resident_KiB_per_instance"] = perInstance;
}
} // namespace

BENCHMARK(residentSizePerInstance)->Arg(32)->Iterations(1)->Unit(benchmark::kMillisecond);
