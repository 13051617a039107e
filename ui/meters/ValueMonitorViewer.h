#pragma once

#include "engine/ValueARMonitor.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A component that follows one monitor: it keeps the monitor's latest value and repaints the part of
// its picture that value changes. Subscribed from construction to destruction unless told to stop
// following; the monitor must outlive it.
class ValueMonitorViewer : public juce::Component
{
public:
    ~ValueMonitorViewer() override;

    // Where a value lies between two levels: 0 at minDecibels or below (and for silence: 0, negative
    // or NaN), 1 at maxDecibels, above 1 beyond it.
    static float levelProportion(float value, float minDecibels, float maxDecibels);

    // While not following, the monitor's values are not read; following again takes up its present one.
    void setFollowing(bool shouldFollow);

protected:
    explicit ValueMonitorViewer(ValueARMonitor<float>& monitor);

    // The area whose pixels differ between the pictures of the two values; empty when none do. This
    // one, which the constructor's first value reaches, takes any difference for the whole area.
    virtual juce::Rectangle<int> changedArea(float oldValue, float newValue) const;

    float value = 0.0f;

private:
    void receive(float newValue);

    ValueARMonitor<float>& monitor;
    juce::int64 listenerId = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ValueMonitorViewer)
};
