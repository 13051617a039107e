#include "bench/BenchSupport.h"
#include "ui/MainPanel.h"
#include "ui/visualizers/EqVisualizationPanel.h"

#include <memory>

// The message thread's share of one 30 ms frame of the editor: the panel's tick with both spectra,
// a full paint of the editor, an EQ curve refresh, and opening the editor.
namespace
{
constexpr double framePeriodSeconds = 0.030;

// CPU time per iteration as a percentage of the frame period.
void reportShareOfFrame(benchmark::State& state)
{
    state.counters["frame_pct"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * framePeriodSeconds / 100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A prepared processor whose histories hold the voice preset's input and output, and its editor
// with both spectra drawn.
struct OpenEditor
{
    OpenEditor()
    {
        BenchSupport::setVoicePreset(processor, true);
        processor.prepareToPlay(48000.0, 256);
        const auto input = BenchSupport::voiceInput(48000.0);
        juce::AudioBuffer<float> block(2, 256);
        juce::MidiBuffer midi;
        for (int pos = 0; pos + 256 <= input.getNumSamples(); pos += 256)
        {
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom(ch, 0, input, ch, pos, 256);
            processor.processBlock(block, midi);
        }
        editor.reset(processor.createEditor());
        panel = dynamic_cast<MainPanel*>(editor->getChildComponent(0));
        // Half a second of ticks, so that both spectra show the voice.
        for (int i = 0; i < 16; ++i)
            panel->advanceSpectra(nowMs += 30.0);
    }

    void paint()
    {
        juce::Graphics g(frame);
        editor->paintEntireComponent(g, true);
    }

    Processor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    MainPanel* panel = nullptr;
    juce::Image frame{juce::Image::ARGB, 1250, 200, true};
    double nowMs = 1000.0;
};

// One frame as the message thread runs it: the tick (two transforms, two outlines), then the paint
// of the whole editor.
void editorFrame(benchmark::State& state)
{
    const bool tick = state.range(0) != 0;
    const bool paint = state.range(1) != 0;
    OpenEditor open;
    for (auto _ : state)
    {
        if (tick)
            open.panel->advanceSpectra(open.nowMs += 30.0);
        if (paint)
            open.paint();
        benchmark::DoNotOptimize(open.frame.getPixelAt(100, 100));
    }
    reportShareOfFrame(state);
    state.SetLabel(tick && paint ? "tick + paint" : tick ? "tick" : "paint");
}

// A parameter change followed by the poll that measures the curve again: 8192 samples through the
// three stages and one 8192-point transform.
void eqCurveRefresh(benchmark::State& state)
{
    OpenEditor open;
    auto* eq = dynamic_cast<EqVisualizationPanel*>(open.panel->findChildWithID("eqVisualizationPanel"));
    auto* bellGain = open.processor.getAppState().parameters.getParameter(ParameterIds::bellGain);
    float value = 0.25f;
    for (auto _ : state)
    {
        value = 1.0f - value;
        bellGain->setValueNotifyingHost(value);
        benchmark::DoNotOptimize(eq->refreshIfChanged());
    }
    reportShareOfFrame(state);
}

// Building the editor and painting it once. Cold: every image is decoded again, the cache having
// dropped them once nothing held them; warm: the cache still holds them (no message loop runs here
// to expire them).
void editorOpen(benchmark::State& state)
{
    const bool cold = state.range(0) != 0;
    Processor processor;
    processor.prepareToPlay(48000.0, 256);
    juce::Image frame(juce::Image::ARGB, 1250, 200, true);
    for (auto _ : state)
    {
        if (cold)
        {
            state.PauseTiming();
            juce::ImageCache::releaseUnusedImages();
            state.ResumeTiming();
        }
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
        {
            juce::Graphics g(frame);
            editor->paintEntireComponent(g, true);
        }
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
    reportShareOfFrame(state);
    state.SetLabel(cold ? "cold image cache" : "warm image cache");
}
} // namespace

BENCHMARK(editorFrame)->ArgNames({"tick", "paint"})->Args({1, 1})->Args({1, 0})->Args({0, 1});
BENCHMARK(eqCurveRefresh);
BENCHMARK(editorOpen)->ArgName("cold")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
