#include "engine/ParameterIds.h"
#include "engine/Processor.h"
#include "engine/steps/DeEsserStep5.h"

#include <benchmark/benchmark.h>

#include <cmath>

// The de-esser alone on a stereo signal with sibilant-band content, per host block, for host
// blocks that divide the analysis block, that it divides, and that do neither.
static void deEsserStep(benchmark::State& state)
{
    const int blockSize = static_cast<int>(state.range(0));
    Processor processor;
    auto& appState = processor.getAppState();
    auto* isolate = appState.parameters.getParameter(ParameterIds::isolateDeEssed);
    isolate->setValueNotifyingHost(state.range(1) != 0 ? 1.0f : 0.0f);
    DeEsserStep5 step(appState, {});
    step.prepare({48000.0, static_cast<juce::uint32>(blockSize), 2});

    juce::AudioBuffer<float> source(2, blockSize);
    for (int i = 0; i < blockSize; ++i)
        for (int ch = 0; ch < 2; ++ch)
            source.setSample(ch, i,
                             0.3f * std::sin(0.02f * static_cast<float>(i)) +
                                 0.2f * std::sin(1.3f * static_cast<float>(i)));
    juce::AudioBuffer<float> block(2, blockSize);

    for (auto _ : state)
    {
        block.makeCopyOf(source, true);
        step.processInPlace(block);
        benchmark::DoNotOptimize(block.getReadPointer(0));
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
}
BENCHMARK(deEsserStep)->ArgsProduct({{64, 480, 512, 2048}, {0, 1}});
