#include "engine/ParameterIds.h"
#include "engine/Processor.h"
#include "support/MessageLoop.h"
#include "support/RepaintedScreen.h"
#include "support/SetParameter.h"
#include "support/TestSignals.h"
#include "ui/MainPanel.h"
#include "ui/Theme.h"
#include "ui/meters/GradientMeterViewer.h"
#include "ui/visualizers/SpectrumVisualizer.h"

#include <gtest/gtest.h>

#include <memory>

// What the panel repaints on each tick, seen through a stand-in window that paints only what it is
// asked to: the picture it keeps must always be the one a paint of everything gives.
namespace
{
constexpr int samplesPerTick = 1440; // 30 ms at 48 kHz

struct RepaintFixture : ::testing::Test
{
    RepaintFixture()
    {
        applyTheme(styles, lookAndFeel);
        state().inputRingBuffer->sampleRate = 48000.0f;
        state().outputRingBuffer->sampleRate = 48000.0f;
        panel = std::make_unique<MainPanel>(styles, state(), [] {});
        panel->setLookAndFeel(&lookAndFeel);
        panel->setBounds(0, 0, 1250, 200);
        screen = std::make_unique<RepaintedScreen>(*panel);
    }

    ~RepaintFixture() override
    {
        screen.reset();
        panel->setLookAndFeel(nullptr);
    }

    AppState& state() { return processor.getAppState(); }

    // As a host and the engine would: 30 ms of audio into both histories and every monitor, then
    // the monitors' and the panel's ticks, on the test's own clock.
    juce::RectangleList<int> tick(bool voice)
    {
        juce::AudioBuffer<float> block(1, samplesPerTick);
        block.clear();
        if (voice)
            block.copyFrom(0, 0, input, 0, position % (input.getNumSamples() - samplesPerTick),
                           samplesPerTick);
        position += samplesPerTick;
        state().inputRingBuffer->push(block);
        block.applyGain(0.5f);
        state().outputRingBuffer->push(block);

        nowMs += 30.0;
        const float level = block.getMagnitude(0, 0, samplesPerTick);
        for (auto* monitor : {state().inputLevelMonitor.get(), state().outputLevelMonitor.get(),
                              state().compressorMonitor.get(), state().deEsserMonitor.get()})
        {
            if (voice)
                monitor->setTargetValue(monitor == state().compressorMonitor.get() ? 1.0f - level : level,
                                        nowMs);
            monitor->tick(nowMs, nowMs);
        }
        panel->advanceSpectra(nowMs);
        return screen->paintPending();
    }

    void expectPictureIsFresh(const char* when)
    {
        EXPECT_EQ(RepaintedScreen::differingPixels(screen->picture(), screen->freshPicture()), 0) << when;
    }

    Processor processor;
    juce::LookAndFeel_V4 lookAndFeel;
    StylesStore styles;
    std::unique_ptr<MainPanel> panel;
    std::unique_ptr<RepaintedScreen> screen;
    const juce::AudioBuffer<float> input = TestSignals::voiceInput(48000.0, 1);
    int position = 0;
    // Far beyond the real clock, so that no reading the monitors took themselves lies ahead of it.
    double nowMs = juce::Time::getMillisecondCounterHiRes() + 1.0e9;
};
} // namespace

// Voice, then a parameter change, then silence until everything rests, then voice again: every tick
// repaints all that changed and only that, and once nothing moves a tick repaints nothing.
TEST_F(RepaintFixture, EveryTickRepaintsWhatChangedAndARestingOneNothing)
{
    for (int i = 0; i < 40; ++i)
    {
        const auto painted = tick(true);
        EXPECT_FALSE(painted.isEmpty()) << "voice tick " << i;
        // The spectra, the meters and nothing more: never the whole panel.
        EXPECT_LT(painted.getBounds().getWidth(), 1250) << "voice tick " << i;
        expectPictureIsFresh("voice");
    }

    setParameter(state(), ParameterIds::bellGain, -6.0f);
    setParameter(state(), ParameterIds::deEsserLeftCrossover, 5000.0f);
    tick(true);
    expectPictureIsFresh("after a parameter change");

    int quietTicks = 0;
    for (int i = 0; i < 800; ++i)
    {
        const bool quiet = tick(false).isEmpty();
        quietTicks = quiet ? quietTicks + 1 : 0;
        if (i % 10 == 0)
            expectPictureIsFresh("silence");
    }
    expectPictureIsFresh("at rest");
    EXPECT_GE(quietTicks, 100) << "the panel still repaints in silence after 24 s";
    auto* spectrum = dynamic_cast<SpectrumVisualizer*>(panel->findChildWithID("inputSpectrum"));
    ASSERT_NE(spectrum, nullptr);
    EXPECT_TRUE(spectrum->update(30.0f).isEmpty());

    for (int i = 0; i < 10; ++i)
    {
        EXPECT_FALSE(tick(true).isEmpty()) << "voice again, tick " << i;
        expectPictureIsFresh("voice again");
    }
}

// A host that hides the window: the ticks stop reading the histories and the monitors, and the first
// paint after it shows the window again shows the present state, before any tick.
TEST_F(RepaintFixture, AHiddenWindowStopsTheWorkAndItsFirstPaintIsCurrent)
{
    auto& timer = static_cast<juce::Timer&>(*panel);
    EXPECT_EQ(timer.getTimerInterval(), 30);
    auto* meter = dynamic_cast<GradientMeterViewer*>(panel->findChildWithID("inputLevelMeter"));
    auto* spectrum = dynamic_cast<SpectrumVisualizer*>(panel->findChildWithID("inputSpectrum"));
    ASSERT_NE(meter, nullptr);
    ASSERT_NE(spectrum, nullptr);
    const auto restingMask = meter->getMaskArea();
    const auto restingSpectrum = spectrum->getSmoothedMagnitudes();

    panel->setVisible(false);
    // The panel looks at its window every eighth tick.
    for (int waited = 0; waited < 2000 && timer.getTimerInterval() == 30; waited += 20)
        runMessageLoopFor(20);
    EXPECT_GT(timer.getTimerInterval(), 30) << "the hidden panel keeps its 30 ms tick";
    auto& monitor = *state().inputLevelMonitor;
    state().inputRingBuffer->push(input);
    // Longer than the hidden panel's look at its window, held against the monitor's own release.
    for (int i = 0; i < 12; ++i)
    {
        monitor.setTargetValue(0.5f);
        runMessageLoopFor(60);
    }
    ASSERT_NE(meter->getMaskArea(monitor.getCurrentValue()), restingMask);
    EXPECT_EQ(meter->getMaskArea(), restingMask) << "the meter read its monitor while hidden";
    EXPECT_EQ(spectrum->getSmoothedMagnitudes(), restingSpectrum)
        << "the spectrum was transformed while hidden";

    panel->setVisible(true);
    screen->paintPending();
    EXPECT_EQ(meter->getMaskArea(), meter->getMaskArea(monitor.getCurrentValue()));
    EXPECT_NE(spectrum->getSmoothedMagnitudes(), restingSpectrum);
    expectPictureIsFresh("the first paint after showing");
    EXPECT_EQ(timer.getTimerInterval(), 30);
}
