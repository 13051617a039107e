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

// Counts Component::repaint calls: a cached image hears of every invalidation of its component.
struct RepaintCounter : juce::CachedComponentImage
{
    int* count;
    explicit RepaintCounter(int& counter) : count(&counter) {}
    void paint(juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++*count;
        return true;
    }
    bool invalidate(const juce::Rectangle<int>&) override { return invalidateAll(); }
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
        meter->setCachedComponentImage(new RepaintCounter(repaints));
        repaints = 0;
        return meter;
    }

    juce::LookAndFeel_V4 lookAndFeel;
    StylesStore styles;
    SteppedMonitor stepped;
};

struct Step
{
    float value;
    bool repaints;
};

struct RepaintCase
{
    const char* name;
    std::vector<Step> steps;
};

// Every value is compared with the one received before it, not with the one last painted.
const RepaintCase repaintCases[] = {
    {"steps above 1e-5 repaint", {{0.5f, true}, {0.500012f, true}, {0.5f, true}, {0.0f, true}}},
    {"steps of 1e-5 or less do not", {{0.5f, true}, {0.500008f, false}, {0.5f, false}, {0.499992f, false}}},
    {"a slow drift never repaints by itself",
     {{0.5f, true}, {0.500008f, false}, {0.500016f, false}, {0.500024f, false}, {0.50005f, true}}},
};
} // namespace

TEST_F(ViewerFixture, RepaintsOnlyWhenTheValueMovesByMoreThanTheThreshold)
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
            stepped.feed(step.value);
            EXPECT_EQ(repaints > 0, step.repaints) << "at " << step.value;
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
