#include "ui/meters/LedMeterViewer.h"

#include <cmath>

LedMeterViewer::LedMeterViewer(const StylesStore& stylesStore, ValueARMonitor<float>& valueMonitor,
                               juce::Image strip, int leds, int frames, LedOrientation direction,
                               bool stackedVertically, bool reversed)
    : ValueMonitorViewer(valueMonitor), StyledComponent(stylesStore), ledStrip(std::move(strip)),
      ledCount(leds), framesPerLed(frames), orientation(direction),
      framesStackedVertically(stackedVertically), reverseFrames(reversed),
      ledScale(styles.dimension(StyleDimension::scale))
{
    // Without frames or without an image every frame stays 0 x 0 and nothing is drawn.
    if (framesPerLed > 0 && ledStrip.isValid())
    {
        frameWidth = framesStackedVertically ? ledStrip.getWidth() : ledStrip.getWidth() / framesPerLed;
        frameHeight = framesStackedVertically ? ledStrip.getHeight() / framesPerLed : ledStrip.getHeight();
    }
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

    const float ledW = static_cast<float>(frameWidth) * ledScale;
    const float ledH = static_cast<float>(frameHeight) * ledScale;
    const int last = ledCount - 1;
    switch (orientation)
    {
    case LedOrientation::leftToRight:
    case LedOrientation::rightToLeft:
    {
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
    return {0.0f, 0.0f, w, h};
}

void LedMeterViewer::drawLed(juce::Graphics& g, int index, juce::Rectangle<float> bounds) const
{
    // Truncated toward zero, not floored: the LEDs left of the origin keep their width.
    const juce::Rectangle<int> destination(static_cast<int>(bounds.getX()), static_cast<int>(bounds.getY()),
                                           static_cast<int>(bounds.getWidth()),
                                           static_cast<int>(bounds.getHeight()));
    if (framesPerLed < 1 || frameWidth < 1 || frameHeight < 1 || destination.isEmpty())
        return;

    const float level = levelProportion(value, minDecibels, maxDecibels);
    const float fill =
        juce::jlimit(0.0f, 1.0f, level * static_cast<float>(ledCount) - static_cast<float>(index));
    const float e = static_cast<float>(framesPerLed - 1) * fill;
    const int k = static_cast<int>(std::floor(static_cast<double>(e)));
    const float t = e - static_cast<float>(k);
    if (1.0f - t > 0.0f)
    {
        g.setOpacity(1.0f - t);
        drawFrame(g, k, destination);
    }
    if (t > 0.0f)
    {
        g.setOpacity(t);
        drawFrame(g, static_cast<int>(std::ceil(e)), destination);
    }
    g.setOpacity(1.0f);
}

// TODO(lead): draw through the controls' shared strip-frame helper once it lands.
void LedMeterViewer::drawFrame(juce::Graphics& g, int frame, juce::Rectangle<int> destination) const
{
    const int position = reverseFrames ? framesPerLed - 1 - frame : frame;
    const juce::Rectangle<int> source =
        framesStackedVertically ? juce::Rectangle<int>(0, position * frameHeight, frameWidth, frameHeight)
                                : juce::Rectangle<int>(position * frameWidth, 0, frameWidth, frameHeight);
    g.drawImage(ledStrip, destination.getX(), destination.getY(), destination.getWidth(),
                destination.getHeight(), source.getX(), source.getY(), source.getWidth(), source.getHeight(),
                false);
}
