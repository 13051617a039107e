#include "TestDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace
{
::Display* display = nullptr;

// What a window manager would create; JUCE only looks these up and skips its hints without them.
const char* const windowManagerAtoms[] = {"WM_PROTOCOLS",
                                          "WM_DELETE_WINDOW",
                                          "WM_TAKE_FOCUS",
                                          "WM_CHANGE_STATE",
                                          "WM_STATE",
                                          "_NET_WM_PING",
                                          "_NET_WM_WINDOW_TYPE",
                                          "_NET_WM_WINDOW_TYPE_NORMAL",
                                          "_NET_WM_STATE",
                                          "_NET_WM_STATE_HIDDEN",
                                          "_NET_WM_STATE_ABOVE",
                                          "_NET_WM_STATE_SKIP_TASKBAR",
                                          "_NET_FRAME_EXTENTS",
                                          "_MOTIF_WM_HINTS",
                                          "_NET_WM_ALLOWED_ACTIONS",
                                          "_NET_WM_ACTION_RESIZE",
                                          "_NET_WM_ACTION_CLOSE",
                                          "_NET_WM_ACTION_MINIMIZE",
                                          "_NET_WM_ACTION_FULLSCREEN"};

int ignoreError(::Display*, XErrorEvent* event)
{
    char text[128] = {};
    XGetErrorText(event->display, event->error_code, text, sizeof(text));
    juce::Logger::outputDebugString("X error ignored: " + juce::String(text) + " (request " +
                                    juce::String(event->request_code) + ")");
    return 0;
}

void flush()
{
    XSync(display, False);
}
} // namespace

namespace TestDisplay
{
bool open()
{
    if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty())
        return false;
    display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    XSetErrorHandler(ignoreError);
    // This connection stays open for the whole run, so the server keeps the atoms.
    for (const char* name : windowManagerAtoms)
        XInternAtom(display, name, False);
    flush();
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    return XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor) == True;
}

void close()
{
    if (display != nullptr)
        XCloseDisplay(display);
    display = nullptr;
}

void drag(juce::Point<int> from, juce::Point<int> to)
{
    XTestFakeMotionEvent(display, -1, from.x, from.y, CurrentTime);
    flush();
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    flush();
    if (to != from)
    {
        XTestFakeMotionEvent(display, -1, to.x, to.y, CurrentTime);
        flush();
    }
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    flush();
}

void click(juce::Point<int> at)
{
    drag(at, at);
}

void pressEscape()
{
    const auto key = XKeysymToKeycode(display, XK_Escape);
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    flush();
}

int countWindows(bool viewableOnly)
{
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return -1;
    int found = 0;
    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes{};
        if (!viewableOnly || (XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                              attributes.map_state == IsViewable))
            ++found;
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

WindowFacts describe(void* nativeWindow)
{
    const auto window = reinterpret_cast<::Window>(nativeWindow);
    WindowFacts facts;

    XTextProperty name{};
    if (XGetWMName(display, window, &name) != 0 && name.value != nullptr)
    {
        facts.title =
            juce::String::fromUTF8(reinterpret_cast<const char*>(name.value), static_cast<int>(name.nitems));
        XFree(name.value);
    }

    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    facts.screenBounds = {x, y, attributes.width, attributes.height};

    // Motif hints: flags, functions, decorations, input mode, status.
    const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", True);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (motif != 0 &&
        XGetWindowProperty(display, window, motif, 0, 5, False, motif, &type, &format, &items, &after,
                           &data) == Success &&
        data != nullptr)
    {
        const auto* hints = reinterpret_cast<const long*>(data);
        if (items >= 3)
        {
            facts.resizable = (hints[1] & 2) != 0;       // MWM_FUNC_RESIZE
            facts.asksForTitleBar = (hints[2] & 8) != 0; // MWM_DECOR_TITLE
        }
        XFree(data);
    }
    return facts;
}
} // namespace TestDisplay
