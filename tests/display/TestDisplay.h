#pragma once

#include <juce_graphics/juce_graphics.h>

// The real X server under the test: a connection of the test's own that drives the pointer and the
// keyboard through XTEST and reads back what the server holds. Xlib's names stay in the source file.
namespace TestDisplay
{
// Connects to $DISPLAY; false without one. Creates the window-manager atoms JUCE looks for, which a
// bare server lacks, and makes X errors non-fatal.
bool open();
void close();

// Real presses and releases of the left button, and of the Escape key, at the server.
void click(juce::Point<int> screenPosition);
void drag(juce::Point<int> from, juce::Point<int> to);
void pressEscape();

// Top-level windows of the server: all of them, or those mapped and viewable.
int countWindows(bool viewableOnly);

struct WindowFacts
{
    juce::String title;
    juce::Rectangle<int> screenBounds;
    bool asksForTitleBar = false; // the window asks the window manager to draw its title bar
    bool resizable = false;       // the window lets the window manager resize it
};
WindowFacts describe(void* nativeWindow);
} // namespace TestDisplay
