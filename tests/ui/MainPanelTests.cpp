#include "engine/Processor.h"
#include "support/HostThreads.h"
#include "support/MessageLoop.h"
#include "ui/Editor.h"
#include "ui/MainPanel.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct PanelFixture : ::testing::Test
{
    PanelFixture()
    {
        // A new store is all zero, so it must be themed before the panel is built from it.
        applyTheme(styles, lookAndFeel);
        panel = std::make_unique<MainPanel>(styles, processor.getAppState(), [this] { ++infoClicks; });
        panel->setLookAndFeel(&lookAndFeel);
        panel->setBounds(0, 0, 1250, 200);
    }

    ~PanelFixture() override
    {
        // The teardown test destroys the panel itself, so it can already be null here.
        if (panel != nullptr)
            panel->setLookAndFeel(nullptr);
        panel.reset();
    }

    juce::Component& child(const char* id)
    {
        auto* found = panel->findChildWithID(id);
        EXPECT_NE(found, nullptr) << id;
        // A method that returns a value cannot use ASSERT, so a missing id is reported and this
        // empty component keeps the returned reference valid.
        static juce::Component none;
        return found != nullptr ? *found : none;
    }

    // Declared before the panel, which is built on its state, so it is destroyed after it.
    Processor processor;
    juce::LookAndFeel_V4 lookAndFeel;
    StylesStore styles;
    std::unique_ptr<MainPanel> panel;
    int infoClicks = 0;
};

struct Placement
{
    const char* id;
    juce::Rectangle<int> pixels;
};

// The design rectangles at the scale 0.5, each value rounded on its own (493.5 rounds up).
const Placement placements[] = {
    {"background", {0, 0, 1250, 200}},
    {"infoButton", {1225, 25, 16, 15}},
    {"lowCutFrequencyControl", {430, 15, 30, 30}},
    {"lowCutSlopeControl", {380, 36, 30, 30}},
    {"bellFrequencyControl", {425, 85, 30, 30}},
    {"bellGainControl", {494, 56, 30, 30}},
    {"bellQControl", {494, 115, 30, 30}},
    {"highShelfFrequencyControl", {430, 156, 30, 30}},
    {"highShelfGainControl", {380, 135, 30, 30}},
    {"compressorThresholdControl", {809, 16, 65, 65}},
    {"compressorOutputGainControl", {895, 16, 65, 65}},
    {"deEsserLeftCrossoverControl", {860, 108, 38, 38}},
    {"deEsserRightCrossoverControl", {916, 108, 38, 38}},
    {"deEsserReductionControl", {790, 122, 50, 50}},
    {"isolateDeEssedControl", {668, 165, 48, 19}},
    {"dspOrderSelectorControl", {996, 16, 30, 170}},
    {"analogEnabledControl", {1090, 49, 48, 20}},
    {"outputLevelControl", {1084, 118, 58, 58}},
    {"inputSpectrum", {80, 31, 277, 138}},
    {"outputSpectrum", {80, 31, 277, 138}},
    {"eqVisualizationPanel", {80, 31, 277, 138}},
    {"freqRangeMeter", {860, 163, 95, 25}},
    {"inputLevelMeter", {36, 26, 24, 149}},
    {"outputLevelMeter", {1191, 27, 23, 147}},
    {"optoMeter", {603, 57, 172, 22}},
    {"deEsserMeter", {617, 138, 150, 18}},
};

// Back to front, as built: what lies behind the background shows through its windows.
const char* const zOrder[] = {
    "inputLevelMeter",
    "outputLevelMeter",
    "optoMeter",
    "inputSpectrum",
    "outputSpectrum",
    "eqVisualizationPanel",
    "freqRangeMeter",
    "background",
    "infoButton",
    "lowCutFrequencyControl",
    "lowCutSlopeControl",
    "bellFrequencyControl",
    "bellGainControl",
    "bellQControl",
    "highShelfFrequencyControl",
    "highShelfGainControl",
    "compressorThresholdControl",
    "compressorOutputGainControl",
    "deEsserLeftCrossoverControl",
    "deEsserRightCrossoverControl",
    "deEsserReductionControl",
    "isolateDeEssedControl",
    "dspOrderSelectorControl",
    "analogEnabledControl",
    "outputLevelControl",
    "deEsserMeter",
};
} // namespace

TEST_F(PanelFixture, EveryChildSitsAtItsDesignRectangle)
{
    for (const auto& p : placements)
        EXPECT_EQ(child(p.id).getBounds(), p.pixels) << p.id;
}

TEST_F(PanelFixture, ChildrenAreStackedInTheOrderTheyAreBuilt)
{
    std::vector<juce::String> ids;
    for (auto* c : panel->getChildren())
        ids.push_back(c->getComponentID());
    // Comparing whole lists also catches a child that is missing, extra or has no id.
    EXPECT_EQ(ids, std::vector<juce::String>(std::begin(zOrder), std::end(zOrder)));
}

TEST_F(PanelFixture, AResizeStretchesOnlyTheBackground)
{
    panel->setBounds(0, 0, 700, 333);
    for (const auto& p : placements)
    {
        if (juce::String(p.id) != "background")
        {
            EXPECT_EQ(child(p.id).getBounds(), p.pixels) << p.id;
        }
    }
    EXPECT_EQ(child("background").getBounds(), juce::Rectangle<int>(0, 0, 700, 333));
}

// Each meter listens to its own monitor: distinct values on the four show where each one reads.
TEST_F(PanelFixture, EachMeterShowsItsOwnMonitor)
{
    auto& state = processor.getAppState();
    // Ten million ms ahead of the real clock, so the target is later than real timestamps taken so
    // far.
    const double at = juce::Time::getMillisecondCounterHiRes() + 1.0e7;
    const auto settle = [at](ValueARMonitor<float>& monitor, float value)
    {
        monitor.setTargetValue(value, at);
        monitor.update(at + 1.0e7); // long past every attack time
        monitor.tick(at + 1.0e7, at + 1.0e7);
    };
    settle(*state.inputLevelMonitor, 0.1f);
    settle(*state.outputLevelMonitor, 0.5f);
    settle(*state.compressorMonitor, 0.316228f);
    settle(*state.deEsserMonitor, 1.0f);

    // The masks begin one pixel outside the meter and overlap it on both sides: 26 for the 24 wide
    // input meter, 24 for the 22 high opto meter. The louder output value leaves the shorter mask,
    // 15 against 50.
    const struct
    {
        const char* id;
        juce::Rectangle<int> mask;
    } bars[] = {
        {"inputLevelMeter", {-1, -1, 26, 50}},
        {"outputLevelMeter", {-1, -1, 25, 15}},
        {"optoMeter", {-1, -1, 87, 24}},
    };
    for (const auto& bar : bars)
    {
        auto* meter = dynamic_cast<GradientMeterViewer*>(&child(bar.id));
        // A missing child comes back as a plain component, so the cast fails and the test stops
        // before using null.
        ASSERT_NE(meter, nullptr) << bar.id;
        EXPECT_EQ(meter->getMaskArea(), bar.mask) << bar.id;
    }

    // At full level the last LED is lit as well.
    auto& leds = child("deEsserMeter");
    const auto drawn = leds.createComponentSnapshot(leds.getLocalBounds());
    EXPECT_GT(drawn.getPixelAt(141, 9).getAlpha(), 60);
}

TEST_F(PanelFixture, TheFirstTickCountsAsOnePeriodAndLaterOnesMeasure)
{
    // No earlier tick exists, so the result is a fixed 30 whatever the time; then 5031.5 - 5000 =
    // 31.5 and 5060 - 5031.5 = 28.5.
    EXPECT_EQ(panel->advanceSpectra(5000.0), 30.0f);
    EXPECT_EQ(panel->advanceSpectra(5031.5), 31.5f);
    EXPECT_EQ(panel->advanceSpectra(5060.0), 28.5f);
}

// The spectra move at 33 frames a second: a slower tick would make them stutter.
TEST_F(PanelFixture, TicksEvery30Milliseconds)
{
    EXPECT_EQ(static_cast<juce::Timer&>(*panel).getTimerInterval(), 30);
}

TEST_F(PanelFixture, TheTimerStopsBeforeAnyChildGoes)
{
    struct Watch : juce::ComponentListener
    {
        explicit Watch(juce::Timer& t) : timer(t) {}
        void componentBeingDeleted(juce::Component&) override
        {
            ++deleted;
            // Latched, so one deletion under a running timer is enough to fail, even if the timer
            // stops later.
            timerRanDuringDeletion = timerRanDuringDeletion || timer.isTimerRunning();
        }
        juce::Timer& timer;
        int deleted = 0;
        bool timerRanDuringDeletion = false;
    };

    // The panel's timer is a private base: only a C-style cast reaches it from outside.
    auto& timer = static_cast<juce::Timer&>(*panel);
    // Without a running timer at the start, the check after deletion would prove nothing.
    EXPECT_TRUE(timer.isTimerRunning());
    Watch watch(timer);
    for (auto* c : panel->getChildren())
        c->addComponentListener(&watch);
    // Counted now because the panel is gone when the comparison is made; equal counts show that
    // the listener saw each child go.
    const int children = panel->getNumChildComponents();
    panel->setLookAndFeel(nullptr);
    panel.reset();
    EXPECT_EQ(watch.deleted, children);
    EXPECT_FALSE(watch.timerRanDuringDeletion);
}

// Hosts open and close the editor while audio runs and automation arrives on other threads: every
// editor must come and go without touching freed state. Run under the sanitizers as well.
TEST(EditorLifecycle, OpenAndCloseWhileAudioAndAutomationRun)
{
    Processor processor;
    processor.prepareToPlay(48000.0, 256);
    // Declared after the processor, so both are destroyed before it; each editor is closed inside
    // the loop while they still exist.
    AudioThread audio(processor);
    AutomationThread automation(processor, {}, 7);
    for (int i = 0; i < 20; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
        // Let timers, attachments and monitors deliver what the other threads caused.
        runMessageLoopFor(40);
        const auto image = editor->createComponentSnapshot(editor->getLocalBounds());
        EXPECT_EQ(image.getWidth(), 1250);
    }
}
