#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The desktop as the window system itself shows it. A hosted editor draws into the plug-in's own
// native window with the plug-in's own copy of JUCE, so the host's JUCE cannot see its pixels: they
// come from the window system (X server on Linux, GDI on Windows). Windows are native handles as
// JUCE's ComponentPeer::getNativeHandle gives them.
class NativeDesktop
{
public:
    // Before JUCE opens its first window. False when there is no display.
    static bool prepare();
    // Errors the window system reported to this process so far. A host whose toolkit treats them as
    // fatal (Xlib's default handler does) would have ended there.
    static int errorCount();

    // The deepest window inside this one: in a host, the plug-in's own editor window.
    static void* innermostWindow(void* window);
    // The window's area in screen pixels.
    static juce::Rectangle<int> screenBounds(void* window);
    // What the screen shows of the window, read back from the window system.
    static juce::Image capture(void* window);

    // A visible top-level window with this title, or null.
    static void* findTopLevelWindow(const juce::String& title);
    // A left click at a point in the window, through the window system's input queue.
    static void click(void* window, juce::Point<int> at);
    // The Escape key, pressed and released with the window focused.
    static void pressEscape(void* window);
};
