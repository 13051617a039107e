/*
 * Measures one DSP step at a time, so that the cost of the whole chain can be broken down. A step
 * is picked by index, built on the state of a Processor that carries the voice preset, and
 * prepared once outside the timed loop. BenchSupport::run then feeds it blocks of the voice input
 * and reports the figures.
 */
#include "bench/BenchSupport.h"

#include "engine/steps/BellStep.h"
#include "engine/steps/DeEsserStep5.h"
#include "engine/steps/GainStep.h"
#include "engine/steps/HighShelfStep.h"
#include "engine/steps/LowCutFilterStep.h"
#include "engine/steps/OptoCompressorStep.h"
#include "engine/steps/SaturationStep.h"

#include <memory>

namespace
{
// Looked up with the same index as makeStep, so both must keep the same order: 3 is the compressor
// in each.
const char* const stepNames[] = {"low cut",  "bell",       "high shelf", "compressor",
                                 "de-esser", "saturation", "gain"};

std::unique_ptr<AudioProcessingStep> makeStep(int index, AppState& s)
{
    switch (index)
    {
    case 0:
        return std::make_unique<LowCutFilterStep>(s);
    case 1:
        return std::make_unique<BellStep>(s);
    case 2:
        return std::make_unique<HighShelfStep>(s);
    case 3:
        return std::make_unique<OptoCompressorStep>(s);
    case 4:
        return std::make_unique<DeEsserStep5>(s, [](int) {});
    case 5:
        return std::make_unique<SaturationStep>(s.parameters, [](int) {});
    // Index 6 lands here. A new step needs a case, a label and an index in the registration below.
    default:
        return std::make_unique<GainStep>(s);
    }
}

// One step alone on the voice preset (Analog on, so that saturation works), 48 kHz stereo.
void singleStep(benchmark::State& state)
{
    const double sampleRate = 48000.0;
    const int blockSize = static_cast<int>(state.range(1));
    // Never prepared or run: it only supplies the state, and being declared before the step it is
    // destroyed after it.
    Processor owner;
    BenchSupport::setVoicePreset(owner, true);
    auto step = makeStep(static_cast<int>(state.range(0)), owner.getAppState());
    step->prepare({sampleRate, static_cast<juce::uint32>(blockSize), 2});
    const auto input = BenchSupport::voiceInput(sampleRate);
    BenchSupport::run(state, sampleRate, blockSize, input,
                      [&](juce::AudioBuffer<float>& block)
                      {
                          // DspPipeline::process, which otherwise sets this, is not involved here.
                          juce::ScopedNoDenormals noDenormals;
                          step->processInPlace(block);
                      });
    state.SetLabel(stepNames[state.range(0)]);
}
} // namespace

BENCHMARK(singleStep)->ArgNames({"step", "block"})->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {256}});
