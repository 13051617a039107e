/*
 * Renders equal frames into one transparent software image, giving a caller's painter frame-local
 * coordinates for each, and saves images as PNG.
 */
#include "FilmStrip.h"

juce::Image FilmStrip::blank(int width, int height)
{
    return juce::Image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

juce::Image FilmStrip::render(int frameCount, int frameWidth, int frameHeight, const FramePainter& paintFrame)
{
    auto strip = blank(frameCount * frameWidth, frameHeight);
    for (int frame = 0; frame < frameCount; ++frame)
    {
        juce::Graphics g(strip);
        // The clip is given in strip coordinates, so it must come before the origin moves.
        g.reduceClipRegion(frame * frameWidth, 0, frameWidth, frameHeight);
        g.setOrigin(frame * frameWidth, 0);
        paintFrame(g, juce::Rectangle<int>(frameWidth, frameHeight).toFloat(), frame);
    }
    return strip;
}

bool FilmStrip::writePng(const juce::Image& image, const juce::File& file)
{
    // FileOutputStream appends to an existing file, so the old one must go first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    if (!out.openedOk())
        return false;
    juce::PNGImageFormat png;
    return png.writeImageToStream(image, out) && out.getStatus().wasOk();
}
