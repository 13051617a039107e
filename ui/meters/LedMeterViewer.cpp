#include "ui/meters/LedMeterViewer.h"

#include <cmath>

// The scale is read once, through the `styles` of the StyledComponent base, which is constructed
// before the members.
LedMeterViewer::LedMeterViewer(const StylesStore& stylesStore, ValueARMonitor<float>& valueMonitor,
                               juce::Image strip, int leds, int frames, LedOrientation direction,
                               bool stackedVertically, bool reversed)
    : ValueMonitorViewer(valueMonitor), StyledComponent(stylesStore),
      ledStrip(std::move(strip), frames, stackedVertically), ledCount(leds), framesPerLed(frames),
      orientation(direction), reverseFrames(reversed), ledScale(styles.dimension(StyleDimension::scale))
{
}

LedMeterViewer::~LedMeterViewer() = default;

void LedMeterViewer::paint(juce::Graphics& g)
{
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    for (int index = 0; index < ledCount; ++index)
        drawLed(g, index, getLedBounds(index));
}

juce::Rectangle<float> LedMeterViewer::getLedBounds(int index) const
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    if (ledCount < 1)
        return {};

    // Without frames, or with a strip too small for them, the frame is 0 x 0 and nothing is drawn.
    const auto frame = ledStrip.getFrameBounds().toFloat();
    const float ledW = frame.getWidth() * ledScale;
    const float ledH = frame.getHeight() * ledScale;
    const int last = ledCount - 1;
    switch (orientation)
    {
    case LedOrientation::leftToRight:
    case LedOrientation::rightToLeft:
    {
        // With a width of 90 and nine LEDs a cell is 10 wide; an LED 12 wide then starts at (10 -
        // 12) / 2 = -1 in the first cell.
        const float cell = w / static_cast<float>(ledCount);
        const int p = orientation == LedOrientation::leftToRight ? index : last - index;
        return {static_cast<float>(p) * cell + (cell - ledW) * 0.5f, (h - ledH) * 0.5f, ledW, ledH};
    }
    case LedOrientation::topToBottom:
    case LedOrientation::bottomToTop:
    {
        const float cell = h / static_cast<float>(ledCount);
        const int p = orientation == LedOrientation::topToBottom ? index : last - index;
        return {(w - ledW) * 0.5f, static_cast<float>(p) * cell + (cell - ledH) * 0.5f, ledW, ledH};
    }
    }
    // Reached only for a value outside the four enumerators.
    return {0.0f, 0.0f, w, h};
}

void LedMeterViewer::drawLed(juce::Graphics& g, int index, juce::Rectangle<float> bounds) const
{
    // Truncated toward zero, not floored: the LEDs left of the origin keep their width.
    const juce::Rectangle<int> destination(static_cast<int>(bounds.getX()), static_cast<int>(bounds.getY()),
                                           static_cast<int>(bounds.getWidth()),
                                           static_cast<int>(bounds.getHeight()));
    if (framesPerLed < 1 || ledStrip.getFrameBounds().isEmpty() || destination.isEmpty())
        return;

    const float fill = fillOf(index, value);
    const float e = static_cast<float>(framesPerLed - 1) * fill;
    const int k = static_cast<int>(std::floor(static_cast<double>(e)));
    const float t = e - static_cast<float>(k);
    const auto frameAt = [this](int frame) { return reverseFrames ? framesPerLed - 1 - frame : frame; };
    if (1.0f - t > 0.0f)
    {
        g.setOpacity(1.0f - t);
        ledStrip.drawFrame(g, frameAt(k), destination);
    }
    if (t > 0.0f)
    {
        g.setOpacity(t);
        ledStrip.drawFrame(g, frameAt(static_cast<int>(std::ceil(e))), destination);
    }
    g.setOpacity(1.0f);
}

float LedMeterViewer::fillOf(int index, float forValue) const
{
    const float level = levelProportion(forValue, minDecibels, maxDecibels);
    return juce::jlimit(0.0f, 1.0f, level * static_cast<float>(ledCount) - static_cast<float>(index));
}

juce::Rectangle<int> LedMeterViewer::changedArea(float oldValue, float newValue) const
{
    for (int index = 0; index < ledCount; ++index)
        if (fillOf(index, oldValue) != fillOf(index, newValue))
            return getLocalBounds();
    return {};
}
