#pragma once

#include "engine/Processor.h"
#include "tests/support/TestSignals.h"
#include "tests/support/VoicePreset.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

// What the benchmarks share: the voice preset and input (shared with the tests) and the figures every
// benchmark reports (realtime factor, share of a core, worst block against its budget).
namespace BenchSupport
{

inline void setVoicePreset(Processor& p, bool analog)
{
    ::setVoicePreset(p.getAppState(), analog);
}

inline juce::AudioBuffer<float> voiceInput(double sampleRate, int channels = 2)
{
    return TestSignals::voiceInput(sampleRate, channels);
}

// Walks the input block by block, timing each block, and reports the figures. process(block) does
// the work on one block of `blockSize` samples copied from the input.
template <typename Process>
void run(benchmark::State& state, double sampleRate, int blockSize, const juce::AudioBuffer<float>& input,
         Process&& process)
{
    juce::AudioBuffer<float> block(input.getNumChannels(), blockSize);
    int position = 0;
    double worstSeconds = 0.0;
    for (auto _ : state)
    {
        if (position + blockSize > input.getNumSamples())
            position = 0;
        for (int ch = 0; ch < input.getNumChannels(); ++ch)
            block.copyFrom(ch, 0, input, ch, position, blockSize);
        position += blockSize;
        const auto start = std::chrono::steady_clock::now();
        process(block);
        const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        worstSeconds = std::max(worstSeconds, seconds);
        benchmark::DoNotOptimize(block.getReadPointer(0));
    }
    // Realtime factor and share of a core from the CPU time the library measures (the copy of the
    // input into the block included); the worst block from the wall clock around each call.
    const double budget = blockSize / sampleRate;
    const double audioSeconds = static_cast<double>(state.iterations()) * budget;
    state.counters["realtime_x"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
    state.counters["core_pct"] =
        benchmark::Counter(audioSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["worst_block_us"] = worstSeconds * 1e6;
    state.counters["worst_of_budget_pct"] = 100.0 * worstSeconds / budget;
}
} // namespace BenchSupport
