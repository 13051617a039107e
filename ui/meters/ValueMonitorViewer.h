#pragma once

#include "engine/ValueARMonitor.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A component that follows one monitor: it keeps the monitor's latest value and repaints when that
// value moves. Subscribed from construction to destruction; the monitor must outlive it.
class ValueMonitorViewer : public juce::Component
{
public:
    ~ValueMonitorViewer() override;

    // Where a value lies between two levels: 0 at minDecibels or below (and for silence: 0, negative
    // or NaN), 1 at maxDecibels, above 1 beyond it.
    static float levelProportion(float value, float minDecibels, float maxDecibels);

protected:
    explicit ValueMonitorViewer(ValueARMonitor<float>& monitor);

    float value = 0.0f;

private:
    void receive(float newValue);

    ValueARMonitor<float>& monitor;
    juce::int64 listenerId;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ValueMonitorViewer)
};
