#pragma once

#include "engine/ValueARMonitor.h"

// A monitor on the test's own clock that jumps to every value it is given and notifies its
// listeners at once, as a tick does; no timer runs.
struct SteppedMonitor
{
    ValueARMonitor<float> monitor{0, 0, 0, 0.0f};
    double nowMs = 1.0e12; // far beyond the real clock reading taken at construction

    // The value the monitor holds from now on, without a tick.
    void hold(float value)
    {
        nowMs += 1.0;
        monitor.setTargetValue(value, nowMs);
    }

    void feed(float value)
    {
        hold(value);
        monitor.tick(nowMs, nowMs);
    }
};
