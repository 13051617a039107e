#include "engine/ValueARMonitor.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Far beyond any real clock reading, so the constructor's own reading lies before it.
constexpr double t0 = 1.0e12;

// A refresh rate of 0 starts no timer: the tests drive the clock through update and tick.
struct Monitor : ValueARMonitor<float>
{
    Monitor(int attackMs, int releaseMs, float rest, int refreshHz = 0)
        : ValueARMonitor<float>(refreshHz, attackMs, releaseMs, rest)
    {
        stopTimer();
        update(t0);
    }
};

struct Recorder
{
    std::vector<float> values;
    std::function<void(const float&)> callback()
    {
        return [this](const float& v) { values.push_back(v); };
    }
};
} // namespace

TEST(ValueARMonitor, SmoothingDoesNotDependOnHowTheTimeIsSplit)
{
    for (int pieces : {1, 2, 7, 50, 500})
    {
        Monitor m(50, 1000, 0.0f);
        m.setTargetValue(1.0f, t0);
        for (int i = 1; i <= pieces; ++i)
            m.update(t0 + 50.0 * i / pieces);
        EXPECT_NEAR(m.getCurrentValue(), 1.0f - std::exp(-4.6f), 1e-5f) << pieces << " pieces";
    }
}

TEST(ValueARMonitor, AttackUpReleaseDown)
{
    Monitor m(1500, 10, 1.0f);
    m.update(t0 + 1.0);
    EXPECT_EQ(m.getCurrentValue(), 0.0f); // starts at 0, target 0

    m.setTargetValue(1.0f, t0 + 2.0);
    m.update(t0 + 1502.0);
    EXPECT_NEAR(m.getCurrentValue(), 0.99f, 0.001f);
    m.setTargetValue(0.5f, t0 + 1502.0);
    m.update(t0 + 1512.0);
    EXPECT_NEAR(m.getCurrentValue(), 0.5f, 0.006f);
}

TEST(ValueARMonitor, ZeroTimeJumpsAndNonAdvancingClockHoldsTheValue)
{
    Monitor m(0, 0, 0.0f);
    m.setTargetValue(0.75f, t0);
    EXPECT_EQ(m.getCurrentValue(), 0.0f); // no time has passed
    EXPECT_DOUBLE_EQ(m.update(t0 + 0.5), 0.5);
    EXPECT_EQ(m.getCurrentValue(), 0.75f);

    Monitor slow(50, 50, 0.0f);
    slow.setTargetValue(1.0f, t0);
    EXPECT_EQ(slow.update(t0 - 5.0), 0.0);
    EXPECT_EQ(slow.getCurrentValue(), 0.0f);
    // The earlier reading was stored: the next update measures from it.
    EXPECT_DOUBLE_EQ(slow.update(t0 + 45.0), 50.0);
    EXPECT_NEAR(slow.getCurrentValue(), 0.99f, 0.001f);
}

TEST(ValueARMonitor, SilenceSendsTheTargetToRestOnlyAfterAFullRefreshPeriod)
{
    // Period 1000 / 30 = 33.333... ms; a tick 33 ms after the last update keeps the target.
    Monitor m(0, 0, 0.25f, 30);
    m.setTargetValue(1.0f, t0);
    m.tick(t0 + 33.0, t0 + 33.0);
    EXPECT_EQ(m.getTargetValue(), 1.0f);
    m.tick(t0 + 66.0, t0 + 66.0);
    EXPECT_EQ(m.getTargetValue(), 1.0f);
    m.tick(t0 + 99.5, t0 + 99.6);
    EXPECT_EQ(m.getTargetValue(), 0.25f);
    EXPECT_EQ(m.getCurrentValue(), 0.25f);
}

TEST(ValueARMonitor, ListenersAreCalledAtOnceThenOnlyWhenTheValueMoves)
{
    Monitor m(50, 50, 0.0f);
    Recorder a, b, c;
    EXPECT_EQ(m.addListener(a.callback()), 0);
    EXPECT_EQ(m.addListener(b.callback()), 1);
    EXPECT_EQ(a.values, std::vector<float>{0.0f});

    // The first tick notifies even though nothing moved.
    m.tick(t0 + 1.0, t0 + 1.0);
    EXPECT_EQ(a.values.size(), 2u);
    m.tick(t0 + 2.0, t0 + 2.0);
    EXPECT_EQ(a.values.size(), 2u);

    m.setTargetValue(1.0f, t0 + 2.0);
    m.tick(t0 + 12.0, t0 + 12.0);
    ASSERT_EQ(a.values.size(), 3u);
    EXPECT_GT(a.values.back(), 0.5f);
    EXPECT_EQ(b.values, a.values);

    // A late listener gets the current value straight away; removed ones hear nothing more.
    EXPECT_EQ(m.addListener(c.callback()), 2);
    EXPECT_EQ(c.values, std::vector<float>{m.getCurrentValue()});
    m.removeListener(0);
    m.removeListener(42);
    m.tick(t0 + 30.0, t0 + 30.0);
    EXPECT_EQ(a.values.size(), 3u);
    EXPECT_EQ(b.values.size(), 4u);
    EXPECT_EQ(c.values.size(), 2u);
}

TEST(ValueARMonitor, MovesOfAtMostOneTrillionthNotifyNothing)
{
    Monitor m(0, 0, 0.0f);
    Recorder r;
    m.addListener(r.callback());
    m.setTargetValue(0.0f, t0);
    m.tick(t0 + 1.0, t0 + 1.0);
    const auto afterFirst = r.values.size();
    m.setTargetValue(1e-12f, t0 + 1.0);
    m.tick(t0 + 2.0, t0 + 2.0);
    EXPECT_EQ(r.values.size(), afterFirst);
    m.setTargetValue(1e-6f, t0 + 2.0);
    m.tick(t0 + 3.0, t0 + 3.0);
    EXPECT_EQ(r.values.size(), afterFirst + 1);
}

TEST(ValueARMonitor, CallbacksMayRemoveListenersWhileBeingCalled)
{
    Monitor m(0, 0, 0.0f);
    juce::int64 self = -1;
    int calls = 0;
    self = m.addListener(
        [&](const float&)
        {
            ++calls;
            if (self >= 0)
                m.removeListener(self);
        });
    m.tick(t0 + 1.0, t0 + 1.0);
    m.setTargetValue(1.0f, t0 + 1.0);
    m.tick(t0 + 2.0, t0 + 2.0);
    EXPECT_EQ(calls, 2);
}

TEST(ValueARMonitor, TicksWithoutAnyEditor)
{
    // The real timer runs from construction: a target falls back to rest with no writer.
    ValueARMonitor<float> m(30, 0, 0, 0.0f);
    m.setTargetValue(1.0f);
    runMessageLoopFor(200);
    EXPECT_EQ(m.getTargetValue(), 0.0f);
    EXPECT_EQ(m.getCurrentValue(), 0.0f);
}
