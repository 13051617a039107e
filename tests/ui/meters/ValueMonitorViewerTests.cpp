#include "support/MessageLoop.h"
#include "support/SteppedMonitor.h"
#include "ui/Theme.h"
#include "ui/meters/DESMeterViewer.h"
#include "ui/meters/LevelMeterViewer.h"
#include "ui/meters/OptoMeterViewer.h"

#include "ui/EmbeddedImage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

// Counts Component::repaint calls and the area they cover: a cached image hears of every
// invalidation of its component.
struct RepaintCounter : juce::CachedComponentImage
{
    int* count;
    juce::Rectangle<int>* area;
    RepaintCounter(int& counter, juce::Rectangle<int>& covered) : count(&counter), area(&covered) {}
    void paint(juce::Graphics&) override {}
    bool invalidateAll() override { return invalidate({0, 0, 1 << 16, 1 << 16}); }
    bool invalidate(const juce::Rectangle<int>& r) override
    {
        ++*count;
        *area = area->isEmpty() ? r : area->getUnion(r);
        return true;
    }
    void releaseResources() override {}
};

struct ViewerFixture : ::testing::Test
{
    ViewerFixture() { applyTheme(styles, lookAndFeel); }

    // A level meter of the panel's size, visible, whose repaints land in `repaints`.
    std::unique_ptr<LevelMeterViewer> makeMeter(int& repaints)
    {
        auto meter = std::make_unique<LevelMeterViewer>(styles, stepped.monitor);
        meter->setBounds(0, 0, 24, 149);
        meter->setVisible(true);
        meter->setCachedComponentImage(new RepaintCounter(repaints, repainted));
        repaints = 0;
        return meter;
    }

    juce::Rectangle<int> repainted;

    juce::LookAndFeel_V4 lookAndFeel;
    StylesStore styles;
    SteppedMonitor stepped;
};

struct Step
{
    float value;
    juce::Rectangle<int> repainted; // empty: no repaint
};

struct RepaintCase
{
    const char* name;
    std::vector<Step> steps;
};

// The level meter of 24 x 149 pixels over -60 .. 0 dB: its mask ends at row 14 for 0.5, at row 29
// for 0.25 and covers everything for silence. Only the rows between the old and the new edge change.
const RepaintCase repaintCases[] = {
    {"a move across rows repaints those rows",
     {{0.5f, {0, 14, 24, 135}}, {0.25f, {0, 14, 24, 15}}, {0.5f, {0, 14, 24, 15}}, {0.0f, {0, 14, 24, 135}}}},
    {"a move within a row repaints nothing", {{0.5f, {0, 14, 24, 135}}, {0.5001f, {}}, {0.499f, {}}}},
    {"a slow drift repaints once the edge moves",
     {{0.5f, {0, 14, 24, 135}},
      {0.503f, {}},
      {0.506f, {}},
      {0.509f, {}},
      {0.512f, {}},
      {0.515f, {}},
      {0.518f, {0, 13, 24, 1}}}},
    {"below the range nothing shows", {{0.001f, {}}, {0.0005f, {}}}},
};
} // namespace

TEST_F(ViewerFixture, RepaintsOnlyTheRowsAValueChanges)
{
    for (const auto& c : repaintCases)
    {
        SCOPED_TRACE(c.name);
        stepped.feed(0.0f);
        int repaints = 0;
        auto meter = makeMeter(repaints);
        for (const auto& step : c.steps)
        {
            repaints = 0;
            repainted = {};
            stepped.feed(step.value);
            EXPECT_EQ(repaints > 0, !step.repainted.isEmpty()) << "at " << step.value;
            EXPECT_EQ(repainted, step.repainted) << "at " << step.value;
        }
    }
}

TEST_F(ViewerFixture, AViewerShowsTheMonitorsValueAtOnce)
{
    stepped.feed(0.1f);
    LevelMeterViewer meter(styles, stepped.monitor);
    meter.setBounds(0, 0, 24, 149);
    EXPECT_EQ(meter.getMaskArea(), juce::Rectangle<int>(-1, -1, 26, 50));
}

// A monitor can hold NaN from before the editor opened: the meter shows silence, and the next
// finite value repaints although every difference with NaN is NaN.
TEST_F(ViewerFixture, NaNShowsSilenceAndTheNextFiniteValueRepaints)
{
    stepped.hold(notANumber);
    int repaints = 0;
    auto meter = makeMeter(repaints);
    EXPECT_EQ(meter->getMaskArea(), juce::Rectangle<int>(-1, -1, 26, 151));

    stepped.feed(0.5f);
    EXPECT_GT(repaints, 0);
    EXPECT_EQ(meter->getMaskArea(), juce::Rectangle<int>(-1, -1, 26, 15));
}

// The address sanitizer run catches a tick that still reaches the destroyed viewer.
TEST_F(ViewerFixture, ADestroyedViewerLeavesTheOthersListening)
{
    stepped.feed(0.0f);
    int firstRepaints = 0, secondRepaints = 0, thirdRepaints = 0;
    auto first = makeMeter(firstRepaints);
    auto second = makeMeter(secondRepaints);
    auto third = makeMeter(thirdRepaints);

    second.reset();
    stepped.feed(0.1f);
    EXPECT_GT(firstRepaints, 0);
    EXPECT_GT(thirdRepaints, 0);
    EXPECT_EQ(first->getMaskArea().getHeight(), 50);
    EXPECT_EQ(third->getMaskArea().getHeight(), 50);

    first.reset();
    thirdRepaints = 0;
    stepped.feed(1.0f);
    EXPECT_GT(thirdRepaints, 0);
    EXPECT_EQ(third->getMaskArea().getHeight(), 0);
}

// The audio thread and another writer set the monitor while the message thread ticks it and
// builds, paints and destroys viewers on it. Run under the thread sanitizer as well.
TEST(MeterThreads, WritersOnTwoThreadsWhileViewersComeAndGo)
{
    StylesStore styles;
    juce::LookAndFeel_V4 lookAndFeel;
    applyTheme(styles, lookAndFeel);
    ValueARMonitor<float> monitor(30, 50, 1000, 0.0f);
    const auto strip = embeddedImage("deEsserLedStrip");

    std::atomic<bool> running{true}, steady{false};
    std::thread audio(
        [&]
        {
            juce::Random random(3);
            while (running.load())
            {
                monitor.setTargetValue(steady.load() ? 1.0f : random.nextFloat() * 1.5f);
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
        });
    std::thread other(
        [&]
        {
            for (int i = 0; !steady.load(); ++i)
            {
                if (i % 2 == 0)
                    monitor.returnToRest();
                else
                    monitor.setTargetValue(0.25f);
                std::this_thread::sleep_for(std::chrono::microseconds(700));
            }
        });

    for (int round = 0; round < 12; ++round)
    {
        LevelMeterViewer level(styles, monitor);
        OptoMeterViewer opto(styles, monitor);
        DESMeterViewer leds(styles, monitor, strip);
        level.setBounds(0, 0, 24, 149);
        opto.setBounds(0, 0, 172, 22);
        leds.setBounds(0, 0, 150, 18);
        runMessageLoopFor(40);
        for (juce::Component* c :
             {static_cast<juce::Component*>(&level), static_cast<juce::Component*>(&opto),
              static_cast<juce::Component*>(&leds)})
            EXPECT_TRUE(c->createComponentSnapshot(c->getLocalBounds()).isValid());
    }

    // Only the audio thread writes now, at full level: the meter must get there through the ticks.
    steady.store(true);
    other.join();
    LevelMeterViewer level(styles, monitor);
    level.setBounds(0, 0, 24, 149);
    for (int waited = 0; waited < 3000 && level.getMaskArea().getHeight() > 0; waited += 20)
        runMessageLoopFor(20);
    EXPECT_EQ(level.getMaskArea().getHeight(), 0);

    running.store(false);
    audio.join();
}
