#include "engine/ParameterIds.h"
#include "engine/Processor.h"
#include "engine/steps/OptoCompressorStep.h"
#include "engine/steps/SaturationStep.h"
#include "tests/support/SetParameter.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// Times the step on blocks of stereo noise; beforeBlock(even) runs before each block so that a
// benchmark can keep parameters moving.
template <typename BeforeBlock>
void timeBlocks(benchmark::State& state, AudioProcessingStep& step, BeforeBlock&& beforeBlock)
{
    step.prepare({sampleRate, blockSize, 2});
    juce::AudioBuffer<float> input(2, blockSize), buffer(2, blockSize);
    juce::Random random(7);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            input.setSample(ch, i, 0.8f * (random.nextFloat() * 2.0f - 1.0f));
    bool even = false;
    for (auto _ : state)
    {
        even = !even;
        beforeBlock(even);
        buffer.makeCopyOf(input, true);
        step.processInPlace(buffer);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
}

// range(0): 0 = switch off, 1 = on and at rest, 2 = turned every block, so amount and shelves move.
void saturationStep(benchmark::State& state)
{
    Processor processor;
    auto& appState = processor.getAppState();
    SaturationStep step(appState.parameters, {});
    const auto mode = state.range(0);
    setParameter(appState, ParameterIds::analogEnabled, mode == 1 ? 1.0f : 0.0f);
    timeBlocks(state, step,
               [&](bool even)
               {
                   if (mode == 2)
                       setParameter(appState, ParameterIds::analogEnabled, even ? 1.0f : 0.0f);
               });
}

// range(0): 0 = threshold resting, 1 = threshold and make-up gliding in every sub-block.
void compressorStep(benchmark::State& state)
{
    Processor processor;
    auto& appState = processor.getAppState();
    OptoCompressorStep step(appState);
    const bool gliding = state.range(0) == 1;
    setParameter(appState, ParameterIds::compressorThreshold, -24.0f);
    timeBlocks(state, step,
               [&](bool even)
               {
                   if (!gliding)
                       return;
                   setParameter(appState, ParameterIds::compressorThreshold, even ? -30.0f : -10.0f);
                   setParameter(appState, ParameterIds::compressorOutputGain, even ? 6.0f : 0.0f);
               });
}
} // namespace

BENCHMARK(saturationStep)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(compressorStep)->Arg(0)->Arg(1);
