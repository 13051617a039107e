#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A stand-in for the window a host shows an editor in: it collects the areas the components inside
// ask to repaint, as a window does, and paints only those into the picture it keeps. Where a
// component forgets to repaint what changed, the kept picture differs from a fresh one.
class RepaintedScreen
{
public:
    explicit RepaintedScreen(juce::Component& shown) : content(shown)
    {
        holder.setBounds(shown.getBounds().withZeroOrigin());
        holder.addAndMakeVisible(content);
        holder.setVisible(true);
        holder.setCachedComponentImage(new Collector(pending));
        kept = freshPicture();
        pending.clear();
    }

    ~RepaintedScreen()
    {
        holder.setCachedComponentImage(nullptr);
        holder.removeChildComponent(&content);
    }

    // Paints what was asked for since the last call into the kept picture; returns that area.
    juce::RectangleList<int> paintPending()
    {
        auto area = pending;
        pending.clear();
        area.clipTo(holder.getLocalBounds());
        if (!area.isEmpty())
        {
            juce::Graphics g(kept);
            g.reduceClipRegion(area);
            for (const auto& r : area)
                kept.clear(r);
            content.paintEntireComponent(g, true);
        }
        return area;
    }

    // What a paint of everything shows now.
    juce::Image freshPicture() const
    {
        juce::Image image(juce::Image::ARGB, holder.getWidth(), holder.getHeight(), true,
                          juce::SoftwareImageType());
        juce::Graphics g(image);
        content.paintEntireComponent(g, true);
        return image;
    }

    const juce::Image& picture() const { return kept; }

    static int differingPixels(const juce::Image& a, const juce::Image& b)
    {
        int count = 0;
        const juce::Image::BitmapData da(a, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData db(b, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                count += da.getPixelColour(x, y) != db.getPixelColour(x, y) ? 1 : 0;
        return count;
    }

private:
    struct Collector : juce::CachedComponentImage
    {
        explicit Collector(juce::RectangleList<int>& areas) : collected(areas) {}
        void paint(juce::Graphics&) override {}
        bool invalidateAll() override
        {
            collected.add({0, 0, 1 << 16, 1 << 16});
            return false;
        }
        bool invalidate(const juce::Rectangle<int>& area) override
        {
            collected.add(area);
            return false;
        }
        void releaseResources() override {}
        juce::RectangleList<int>& collected;
    };

    juce::Component& content;
    juce::Component holder;
    juce::RectangleList<int> pending;
    juce::Image kept;
};
