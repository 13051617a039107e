#pragma once

#include "engine/ParameterIds.h"
#include "engine/Processor.h"
#include "tests/support/SetParameter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

// What the benchmarks share: the voice preset, a voice-like input and the figures every
// benchmark reports (realtime factor, share of a core, worst block against its budget).
namespace BenchSupport
{

// Every step working: low cut 100 Hz at 24 dB, bell and shelf boosting, the compressor pulling
// several dB off the voice, the de-esser reducing.
inline void setVoicePreset(Processor& p, bool analog)
{
    namespace id = ParameterIds;
    setParameter(p.getAppState(), id::lowCutFrequency, 100.0f);
    setParameter(p.getAppState(), id::lowCutSlope, 1.0f);
    setParameter(p.getAppState(), id::bellFrequency, 2500.0f);
    setParameter(p.getAppState(), id::bellGain, 3.0f);
    setParameter(p.getAppState(), id::bellQ, 1.0f);
    setParameter(p.getAppState(), id::highShelfFrequency, 8000.0f);
    setParameter(p.getAppState(), id::highShelfGain, 2.0f);
    setParameter(p.getAppState(), id::compressorThreshold, -24.0f);
    setParameter(p.getAppState(), id::compressorOutputGain, 4.0f);
    setParameter(p.getAppState(), id::deEsserReduction, 0.2f);
    setParameter(p.getAppState(), id::analogEnabled, analog ? 1.0f : 0.0f);
}

// Two seconds of a voice-like signal: a low fundamental, a mid formant and sibilant bursts.
inline juce::AudioBuffer<float> voiceInput(double sampleRate, int channels = 2)
{
    const int length = static_cast<int>(2.0 * sampleRate);
    juce::AudioBuffer<float> input(channels, length);
    juce::Random random(1);
    const double twoPi = juce::MathConstants<double>::twoPi;
    for (int i = 0; i < length; ++i)
    {
        const double t = i / sampleRate;
        const double envelope = 0.6 + 0.4 * std::sin(twoPi * 3.0 * t);
        const bool sibilant = std::fmod(t, 0.5) > 0.4;
        const double v =
            envelope * (0.5 * std::sin(twoPi * 140.0 * t) + 0.25 * std::sin(twoPi * 1900.0 * t)) +
            (sibilant ? 0.2 * (random.nextDouble() * 2.0 - 1.0) : 0.0);
        for (int ch = 0; ch < channels; ++ch)
            input.setSample(ch, i, static_cast<float>(0.7 * v));
    }
    return input;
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
