#include "ui/meters/ValueMonitorViewer.h"

#include <cmath>

ValueMonitorViewer::ValueMonitorViewer(ValueARMonitor<float>& valueMonitor)
    : monitor(valueMonitor), listenerId(monitor.addListener([this](const float& v) { receive(v); }))
{
}

ValueMonitorViewer::~ValueMonitorViewer()
{
    monitor.removeListener(listenerId);
}

void ValueMonitorViewer::receive(float newValue)
{
    // NaN is stored as silence: kept as NaN, every later difference would be NaN and never repaint.
    const float v = std::isnan(newValue) ? 0.0f : newValue;
    const float old = value;
    value = v;
    if (std::abs(v - old) > 1e-5f)
        repaint();
}

float ValueMonitorViewer::levelProportion(float v, float minDecibels, float maxDecibels)
{
    const float level = v > 0.0f ? juce::jmax(minDecibels, 20.0f * std::log10(v)) : minDecibels;
    return (level - minDecibels) / (maxDecibels - minDecibels);
}
