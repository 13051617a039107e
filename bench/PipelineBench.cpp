#include "bench/BenchSupport.h"

namespace
{
// The whole plug-in as a host drives it: Processor::processBlock, sample histories included.
void wholePipeline(benchmark::State& state)
{
    const double sampleRate = static_cast<double>(state.range(0));
    const int blockSize = static_cast<int>(state.range(1));
    const bool analog = state.range(2) != 0;
    Processor processor;
    BenchSupport::setVoicePreset(processor, analog);
    processor.prepareToPlay(sampleRate, blockSize);
    const auto input = BenchSupport::voiceInput(sampleRate);
    juce::MidiBuffer midi;
    BenchSupport::run(state, sampleRate, blockSize, input,
                      [&](juce::AudioBuffer<float>& block) { processor.processBlock(block, midi); });
    state.SetLabel(analog ? "analog on" : "analog off");
}
} // namespace

BENCHMARK(wholePipeline)
    ->ArgNames({"rate", "block", "analog"})
    ->ArgsProduct({{48000}, {256}, {0, 1}})
    ->ArgsProduct({{44100, 96000}, {256}, {0, 1}})
    ->ArgsProduct({{48000}, {32, 64, 512, 1024}, {0, 1}});

// The same with the order changed every `every` samples: a change runs a second set of the middle
// steps for some 35 ms (at 2048, for most of the time), so against wholePipeline this is what the
// changes cost.
void wholePipelineChangingOrder(benchmark::State& state)
{
    const double sampleRate = 48000.0;
    const int blockSize = static_cast<int>(state.range(0));
    const int every = static_cast<int>(state.range(1));
    Processor processor;
    BenchSupport::setVoicePreset(processor, false);
    processor.prepareToPlay(sampleRate, blockSize);
    const auto input = BenchSupport::voiceInput(sampleRate);
    juce::MidiBuffer midi;
    auto* order = processor.getAppState().parameters.getParameter("dspOrderSelector");
    int samples = 0, changes = 0;
    BenchSupport::run(state, sampleRate, blockSize, input,
                      [&](juce::AudioBuffer<float>& block)
                      {
                          samples += blockSize;
                          if (samples >= every)
                          {
                              samples -= every;
                              order->setValueNotifyingHost(order->convertTo0to1(float(++changes % 6)));
                          }
                          processor.processBlock(block, midi);
                      });
}

BENCHMARK(wholePipelineChangingOrder)->ArgNames({"block", "every"})->ArgsProduct({{256}, {2048, 48000}});
// For instruction counts, as the fixed count of wholePipeline above: 46 changes in two seconds.
BENCHMARK(wholePipelineChangingOrder)
    ->ArgNames({"block", "every"})
    ->ArgsProduct({{256}, {2048}})
    ->Iterations(375);

// A fixed count of blocks (two seconds of audio), for repeatable instruction counts; run
//   valgrind --tool=callgrind --toggle-collect='Processor::processBlock*'
//       build/bench/halcyra_bench --benchmark_filter=iterations
// and divide the instructions by 375 for the cost of one block.
BENCHMARK(wholePipeline)
    ->ArgNames({"rate", "block", "analog"})
    ->ArgsProduct({{48000}, {256}, {0, 1}})
    ->Iterations(375);
