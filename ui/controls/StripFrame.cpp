/*
 * Cuts a strip image into frames and draws one scaled into a destination. The constructor fixes
 * the frame size, getSource and getSourceAt turn an index or a pixel offset into a rectangle, and
 * draw clips that rectangle to the strip. An empty rectangle may be passed along this path; draw
 * then paints nothing.
 */
#include "ui/controls/StripFrame.h"

#include <cmath>

StripFrame::StripFrame(juce::Image image, int count, bool stacked)
    : strip(std::move(image)), frameCount(count), vertical(stacked)
{
    if (!strip.isValid() || frameCount < 1)
        return;

    frameWidth = vertical ? strip.getWidth() : strip.getWidth() / frameCount;
    frameHeight = vertical ? strip.getHeight() / frameCount : strip.getHeight();
    // Both sizes go to zero together, so the lookups need to test only one of them.
    if (frameWidth <= 0 || frameHeight <= 0)
        frameWidth = frameHeight = 0;
}

juce::Rectangle<int> StripFrame::getSource(int index) const
{
    if (frameWidth == 0 || index < 0 || index >= frameCount)
        return {};
    return vertical ? juce::Rectangle<int>(0, index * frameHeight, frameWidth, frameHeight)
                    : juce::Rectangle<int>(index * frameWidth, 0, frameWidth, frameHeight);
}

juce::Rectangle<int> StripFrame::getSourceAt(double offset) const
{
    const int frameLength = vertical ? frameHeight : frameWidth;
    const int stripLength = vertical ? strip.getHeight() : strip.getWidth();
    // Checked before the conversion, which would be undefined for a value out of int's range.
    if (frameLength == 0 || !std::isfinite(offset) || offset <= -frameLength || offset >= stripLength)
        return {};
    const int at = static_cast<int>(offset);
    return vertical ? juce::Rectangle<int>(0, at, frameWidth, frameHeight)
                    : juce::Rectangle<int>(at, 0, frameWidth, frameHeight);
}

void StripFrame::draw(juce::Graphics& g, juce::Rectangle<int> source, juce::Rectangle<int> destination) const
{
    // An empty source gives an empty intersection, so the divisions below do not meet a zero width
    // or height.
    const auto inside = source.getIntersection(strip.getBounds());
    if (inside.isEmpty() || destination.isEmpty())
        return;

    // Scaled by the full source, not the clipped part: a source at x = -10, 40 wide, drawn into 80
    // at x = 0 has a scale of 2, and its 30 visible columns land at x = 20, 60 wide.
    const float scaleX = static_cast<float>(destination.getWidth()) / static_cast<float>(source.getWidth());
    const float scaleY = static_cast<float>(destination.getHeight()) / static_cast<float>(source.getHeight());
    // The clipped part keeps its place in the destination instead of sliding to its corner.
    const auto toDestination =
        juce::AffineTransform::scale(scaleX, scaleY)
            .translated(static_cast<float>(destination.getX()) +
                            static_cast<float>(inside.getX() - source.getX()) * scaleX,
                        static_cast<float>(destination.getY()) +
                            static_cast<float>(inside.getY() - source.getY()) * scaleY);
    g.drawImageTransformed(strip.getClippedImage(inside), toDestination, false);
}
