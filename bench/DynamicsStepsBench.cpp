#include "engine/ParameterIds.h"
#include "engine/Processor.h"
#include "engine/steps/OptoCompressorStep.h"
#include "engine/steps/SaturationStep.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void setParameter(AppState& state, const char* id, float plainValue)
{
    auto* parameter = state.parameters.getParameter(id);
    parameter->setValueNotifyingHost(parameter->convertTo0to1(plainValue));
}

void fillNoise(juce::AudioBuffer<float>& buffer)
{
    juce::Random random(7);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample(ch, i, 0.8f * (random.nextFloat() * 2.0f - 1.0f));
}

// state.range(0): 0 = switch off, 1 = on and at rest, 2 = fading every block.
void saturationStep(benchmark::State& state)
{
    Processor processor;
    auto& appState = processor.getAppState();
    SaturationStep step(appState.parameters, {});
    setParameter(appState, ParameterIds::analogEnabled, state.range(0) == 1 ? 1.0f : 0.0f);
    step.prepare({sampleRate, blockSize, 2});
    juce::AudioBuffer<float> input(2, blockSize), buffer(2, blockSize);
    fillNoise(input);
    bool on = false;
    for (auto _ : state)
    {
        if (state.range(0) == 2)
        {
            // Turning the switch every block keeps the amount and the shelves moving.
            on = !on;
            setParameter(appState, ParameterIds::analogEnabled, on ? 1.0f : 0.0f);
        }
        buffer.makeCopyOf(input, true);
        step.processInPlace(buffer);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
}

// state.range(0): 0 = threshold resting, 1 = threshold and make-up gliding every sub-block.
void compressorStep(benchmark::State& state)
{
    Processor processor;
    auto& appState = processor.getAppState();
    OptoCompressorStep step(appState);
    setParameter(appState, ParameterIds::compressorThreshold, -24.0f);
    step.prepare({sampleRate, blockSize, 2});
    juce::AudioBuffer<float> input(2, blockSize), buffer(2, blockSize);
    fillNoise(input);
    bool low = false;
    for (auto _ : state)
    {
        if (state.range(0) == 1)
        {
            low = !low;
            setParameter(appState, ParameterIds::compressorThreshold, low ? -30.0f : -10.0f);
            setParameter(appState, ParameterIds::compressorOutputGain, low ? 6.0f : 0.0f);
        }
        buffer.makeCopyOf(input, true);
        step.processInPlace(buffer);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
}
} // namespace

BENCHMARK(saturationStep)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(compressorStep)->Arg(0)->Arg(1);
