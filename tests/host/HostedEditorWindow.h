#pragma once

#include "display/TestDisplay.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The editor a hosted instance makes, shown as a host shows it: the content of a window of the
// host's own.
struct HostedEditorWindow
{
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<juce::DocumentWindow> window;

    void open(juce::AudioPluginInstance& plugin, juce::Point<int> where)
    {
        editor.reset(plugin.createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        window = std::make_unique<juce::DocumentWindow>("Halcyra", juce::Colours::black, 0, true);
        window->setUsingNativeTitleBar(true);
        window->setContentNonOwned(editor.get(), true);
        window->setTopLeftPosition(where.x, where.y);
        window->setVisible(true);
        ASSERT_NE(window->getPeer(), nullptr);
    }

    void close()
    {
        if (window != nullptr)
            window->clearContentComponent();
        editor.reset();
        window.reset();
    }

    // The plug-in's own native window, inside the host's.
    void* pluginWindow() const { return TestDisplay::innermostWindow(window->getPeer()->getNativeHandle()); }
};

// How many pixels of an area differ between two pictures of the same size; -1 when the sizes differ.
inline int differingPixels(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    if (!a.isValid() || !b.isValid() || a.getBounds() != b.getBounds())
        return -1;
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
    return count;
}

inline int differingPixels(const juce::Image& a, const juce::Image& b)
{
    return differingPixels(a, b, a.getBounds());
}
