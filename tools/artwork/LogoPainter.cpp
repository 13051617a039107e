/*
 * Draws the mark as two nested hexagons, the outer gradient showing as a frame around the dark
 * inner one, with seven rounded bars on top. Sizes are fractions of the area, so the mark scales
 * with the space it is given.
 */
#include "LogoPainter.h"

#include "ArtworkStyle.h"

// The points touch the middle of the top and bottom edges, and the upright sides run from 25% to
// 75% of the height. The hexagon is regular when the width is about 0.866 of the height.
juce::Path LogoPainter::hexagon(juce::Rectangle<float> area)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    juce::Path p;
    p.startNewSubPath(x + w * 0.5f, y);
    p.lineTo(x + w, y + h * 0.25f);
    p.lineTo(x + w, y + h * 0.75f);
    p.lineTo(x + w * 0.5f, y + h);
    p.lineTo(x, y + h * 0.75f);
    p.lineTo(x, y + h * 0.25f);
    p.closeSubPath();
    return p;
}

void LogoPainter::paint(juce::Graphics& g, juce::Rectangle<float> area)
{
    const float corner = area.getWidth() * 0.08f;
    const auto outer = hexagon(area.reduced(area.getWidth() * 0.03f)).createPathWithRoundedCorners(corner);
    g.setGradientFill(juce::ColourGradient(ArtworkStyle::eqAccent.brighter(0.2f), area.getX(), area.getY(),
                                           ArtworkStyle::spectrumIn, area.getRight(), area.getBottom(),
                                           false));
    g.fillPath(outer);

    const auto inner =
        hexagon(area.reduced(area.getWidth() * 0.12f)).createPathWithRoundedCorners(corner * 0.8f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff1c2030), area.getCentreX(), area.getY(),
                                           juce::Colour(0xff0c0d12), area.getCentreX(), area.getBottom(),
                                           false));
    g.fillPath(inner);

    // A short burst of speech: bars rising to the middle and falling again.
    static constexpr float heights[] = {0.18f, 0.36f, 0.62f, 0.9f, 0.62f, 0.36f, 0.18f};
    const int count = (int)std::size(heights);
    const float span = area.getWidth() * 0.56f;
    const float pitch = span / (float)count;
    const float barWidth = pitch * 0.55f;
    const float maxHeight = area.getHeight() * 0.42f;
    for (int i = 0; i < count; ++i)
    {
        // Each bar is centred in its own slot: for an area 100 wide the pitch is 8 and the centres
        // run from -24 to 24 about the middle.
        const float cx = area.getCentreX() - span * 0.5f + pitch * ((float)i + 0.5f);
        // A bar is never shorter than it is wide, so corners of half its width still give round
        // ends.
        const float h = juce::jmax(barWidth, maxHeight * heights[i]);
        const auto bar = juce::Rectangle<float>(barWidth, h).withCentre({cx, area.getCentreY()});
        g.setGradientFill(juce::ColourGradient(ArtworkStyle::textBright, cx, bar.getY(),
                                               ArtworkStyle::spectrumOut, cx, bar.getBottom(), false));
        g.fillRoundedRectangle(bar, barWidth * 0.5f);
    }
}
