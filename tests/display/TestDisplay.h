#pragma once

#include <juce_graphics/juce_graphics.h>

// The real window system under the test, driven and read back as a user and a screen would: on
// Linux the X server, through a connection of the test's own (pointer and keyboard through XTEST);
// on Windows (and under Wine) SendInput and GDI. Windows are native handles as JUCE's
// ComponentPeer::getNativeHandle gives them. The platforms' own names stay in the source file.
namespace TestDisplay
{
// Connects to $DISPLAY; false without one. Creates the window-manager atoms JUCE looks for, which a
// bare server lacks, and makes X errors non-fatal.
bool open();
void close();
// X errors reported to this process so far. A host whose toolkit treats them as fatal (Xlib's own
// handler does) would have ended there.
int errorCount();

// Real presses and releases of the left button, and of the Escape key, at the server.
void click(juce::Point<int> screenPosition);
void drag(juce::Point<int> from, juce::Point<int> to);
void pressEscape();

// Top-level windows of the server: all of them, or those mapped and viewable.
int countWindows(bool viewableOnly);
// A viewable top-level window with this title, or null.
void* findWindow(const juce::String& title);
// Hides or shows a window as a host closing and opening a plug-in window does.
void setMapped(void* nativeWindow, bool mapped);
// The deepest window inside this one: in a host, the plug-in's own editor window.
void* innermostWindow(void* nativeWindow);

struct WindowFacts
{
    juce::String title;
    juce::Rectangle<int> screenBounds;
    bool asksForTitleBar = false; // the window asks the window manager to draw its title bar
    bool resizable = false;       // the window lets the window manager resize it
};
WindowFacts describe(void* nativeWindow);

// What the screen shows of the window, read back from the window system: a hosted editor draws with
// the plug-in's own copy of JUCE, which the host's cannot take a snapshot of.
juce::Image capture(void* nativeWindow);
} // namespace TestDisplay
