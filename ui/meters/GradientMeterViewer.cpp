#include "ui/meters/GradientMeterViewer.h"

#include <cmath>

GradientMeterViewer::GradientMeterViewer(const StylesStore& stylesStore, ValueARMonitor<float>& valueMonitor)
    : ValueMonitorViewer(valueMonitor), StyledComponent(stylesStore)
{
    gradient.point1 = {};
    gradient.point2 = {};
}

GradientMeterViewer::~GradientMeterViewer() = default;

void GradientMeterViewer::resized()
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    // Proportion 0 of the gradient lies at the first point, where the lit part starts.
    if (isVertical)
    {
        gradient.point1 = isInverted ? juce::Point<float>(0.0f, 0.0f) : juce::Point<float>(0.0f, h);
        gradient.point2 = isInverted ? juce::Point<float>(0.0f, h) : juce::Point<float>(0.0f, 0.0f);
    }
    else
    {
        gradient.point1 = isInverted ? juce::Point<float>(w, 0.0f) : juce::Point<float>(0.0f, 0.0f);
        gradient.point2 = isInverted ? juce::Point<float>(0.0f, 0.0f) : juce::Point<float>(w, 0.0f);
    }
}

juce::Rectangle<int> GradientMeterViewer::getMaskArea() const
{
    return getMaskArea(value);
}

juce::Rectangle<int> GradientMeterViewer::changedArea(float oldValue, float newValue) const
{
    const auto before = getMaskArea(oldValue);
    const auto after = getMaskArea(newValue);
    if (before == after)
        return {};
    juce::RectangleList<int> changed(before.getUnion(after));
    changed.subtract(before.getIntersection(after));
    return changed.getBounds().getIntersection(getLocalBounds());
}

juce::Rectangle<int> GradientMeterViewer::getMaskArea(float forValue) const
{
    const float f = levelProportion(forValue, minDecibels, maxDecibels);
    const int outerW = juce::jmax(getWidth() + 2, 0);
    const int outerH = juce::jmax(getHeight() + 2, 0);
    // Limited before rounding: a value far above the range must not round an overflowing product.
    const auto lengthOf = [](float proportion, int outer)
    {
        const float length =
            juce::jlimit(0.0f, static_cast<float>(outer), proportion * static_cast<float>(outer));
        return static_cast<int>(std::lroundf(length));
    };

    // Where the lit part grows from the top or the left, rows or columns -1 .. lit - 1 stay lit.
    if (isVertical && !isInverted)
        return {-1, -1, outerW, lengthOf(1.0f - f, outerH)};
    if (isVertical)
    {
        const int lit = lengthOf(f, outerH);
        return {-1, lit, outerW, juce::jmax(outerH - lit - 1, 0)};
    }
    if (!isInverted)
    {
        const int lit = lengthOf(f, outerW);
        return {lit, -1, juce::jmax(outerW - lit - 1, 0), outerH};
    }
    return {-1, -1, lengthOf(1.0f - f, outerW), outerH};
}

void GradientMeterViewer::paint(juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    g.setGradientFill(gradient);
    g.fillRect(0, 0, getWidth(), getHeight());
    g.setColour(maskColour);
    g.fillRect(getMaskArea());
}
