#include "bench/BenchSupport.h"
#include "tests/support/RepaintedScreen.h"
#include "ui/MainPanel.h"
#include "ui/visualizers/EqVisualizationPanel.h"

#include <memory>

// The message thread's share of one 30 ms frame of the editor: the panel's tick and the paint it
// causes, playing and at rest, a full paint of the editor, an EQ curve refresh, and opening the editor.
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
        screen = std::make_unique<RepaintedScreen>(*editor);
        // Half a second of ticks, so that both spectra show the voice.
        for (int i = 0; i < 16; ++i)
            tick(true);
    }

    ~OpenEditor() { screen.reset(); }

    // 30 ms as a host plays it, when playing: the engine's histories and monitors take the next
    // stretch of the voice (the engine's own work is not timed); then the monitors' and the panel's
    // ticks, and the paint of what they asked to repaint. Returns the pixels painted.
    juce::int64 tick(bool playing)
    {
        auto& state = processor.getAppState();
        if (playing)
        {
            if (position + samplesPerTick > voice.getNumSamples())
                position = 0;
            juce::AudioBuffer<float> block(voice.getArrayOfWritePointers(), 1, position, samplesPerTick);
            position += samplesPerTick;
            state.inputRingBuffer->push(block);
            state.outputRingBuffer->push(block);
            const float level = block.getMagnitude(0, 0, samplesPerTick);
            for (auto* monitor : {state.inputLevelMonitor.get(), state.outputLevelMonitor.get(),
                                  state.compressorMonitor.get(), state.deEsserMonitor.get()})
                monitor->setTargetValue(level, nowMs);
        }
        else
        {
            // A host that goes on processing silence (one sample: the audio thread's work is not
            // the editor's).
            state.inputRingBuffer->push(silence);
            state.outputRingBuffer->push(silence);
        }
        nowMs += 30.0;
        for (auto* monitor : {state.inputLevelMonitor.get(), state.outputLevelMonitor.get(),
                              state.compressorMonitor.get(), state.deEsserMonitor.get()})
            monitor->tick(nowMs, nowMs);
        panel->advanceSpectra(nowMs);
        juce::int64 pixels = 0;
        for (const auto& r : screen->paintPending())
            pixels += static_cast<juce::int64>(r.getWidth()) * r.getHeight();
        return pixels;
    }

    void paint()
    {
        juce::Graphics g(frame);
        editor->paintEntireComponent(g, true);
    }

    static constexpr int samplesPerTick = 1440;
    Processor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    MainPanel* panel = nullptr;
    std::unique_ptr<RepaintedScreen> screen;
    juce::Image frame{juce::Image::ARGB, 1250, 200, true};
    juce::AudioBuffer<float> voice = BenchSupport::voiceInput(48000.0, 1);
    juce::AudioBuffer<float> silence{1, 1};
    int position = 0;
    // Far beyond the real clock, which the monitors read when the engine sets them.
    double nowMs = juce::Time::getMillisecondCounterHiRes() + 1.0e9;
};

// One frame as the host sees it: the tick and the paint of what it asked to repaint. Playing, the
// voice moves the spectra and meters; at rest, the voice stopped 30 s ago and the host goes on
// processing silence, so that the histories are written but hold the same samples.
void editorTick(benchmark::State& state)
{
    const bool playing = state.range(0) != 0;
    OpenEditor open;
    open.silence.clear();
    if (!playing)
    {
        juce::AudioBuffer<float> stop(1, 2048);
        stop.clear();
        open.processor.getAppState().inputRingBuffer->push(stop);
        open.processor.getAppState().outputRingBuffer->push(stop);
        for (int i = 0; i < 1000; ++i)
            open.tick(false);
    }
    juce::int64 pixels = 0;
    for (auto _ : state)
        pixels += open.tick(playing);
    reportShareOfFrame(state);
    state.counters["pixels_painted"] =
        benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
    state.SetLabel(playing ? "playing" : "at rest");
}

// The panel's tick on its own, and a paint of the whole editor (which a host asks for when it shows
// the window).
void editorFrame(benchmark::State& state)
{
    const bool tick = state.range(0) != 0;
    const bool paint = state.range(1) != 0;
    OpenEditor open;
    for (auto _ : state)
    {
        if (tick)
        {
            open.nowMs += 30.0;
            open.panel->advanceSpectra(open.nowMs);
        }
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

BENCHMARK(editorTick)->ArgName("playing")->Arg(1)->Arg(0);
BENCHMARK(editorFrame)->ArgNames({"tick", "paint"})->Args({1, 0})->Args({0, 1});
BENCHMARK(eqCurveRefresh);
BENCHMARK(editorOpen)->ArgName("cold")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
