#include "ui/meters/ValueMonitorViewer.h"

#include <cmath>

ValueMonitorViewer::ValueMonitorViewer(ValueARMonitor<float>& valueMonitor) : monitor(valueMonitor)
{
    setFollowing(true);
}

ValueMonitorViewer::~ValueMonitorViewer()
{
    setFollowing(false);
}

void ValueMonitorViewer::setFollowing(bool shouldFollow)
{
    if (shouldFollow == (listenerId >= 0))
        return;
    if (shouldFollow)
        listenerId = monitor.addListener([this](const float& v) { receive(v); });
    else
    {
        monitor.removeListener(listenerId);
        listenerId = -1;
    }
}

void ValueMonitorViewer::receive(float newValue)
{
    // NaN is stored as silence: kept as NaN, every later difference would be NaN and never repaint.
    const float v = std::isnan(newValue) ? 0.0f : newValue;
    const float old = value;
    value = v;
    const auto area = changedArea(old, v);
    if (!area.isEmpty())
        repaint(area);
}

juce::Rectangle<int> ValueMonitorViewer::changedArea(float oldValue, float newValue) const
{
    return oldValue != newValue ? getLocalBounds() : juce::Rectangle<int>();
}

float ValueMonitorViewer::levelProportion(float v, float minDecibels, float maxDecibels)
{
    const float level = v > 0.0f ? juce::jmax(minDecibels, 20.0f * std::log10(v)) : minDecibels;
    return (level - minDecibels) / (maxDecibels - minDecibels);
}
