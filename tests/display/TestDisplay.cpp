#include "TestDisplay.h"

#include "support/MessageLoop.h"

#include <atomic>
#include <vector>

#if JUCE_LINUX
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

// Atomic because Xlib calls the handler on whichever thread happens to be reading a reply when the
// error arrives.
std::atomic<int> errors{0};

// Counts and logs the error, then returns, so the process lives on where Xlib's default handler
// would exit. Xlib ignores the return value.
int ignoreError(::Display*, XErrorEvent* event)
{
    ++errors;
    char text[128] = {};
    XGetErrorText(event->display, event->error_code, text, sizeof(text));
    juce::Logger::outputDebugString("X error ignored: " + juce::String(text) + " (request " +
                                    juce::String(event->request_code) + ")");
    return 0;
}

// XSync waits until the server has handled every request sent so far, which also brings in their
// errors. False keeps the events already queued.
void flush()
{
    XSync(display, False);
}

::Window handle(void* nativeWindow)
{
    // An X window is a number, not an address; the pointer only carries it and must not be
    // dereferenced.
    return static_cast<::Window>(reinterpret_cast<juce::pointer_sized_uint>(nativeWindow));
}

// Direct children in stacking order, bottom first. The list is empty both for a window without
// children and for one that vanished before the query.
std::vector<::Window> childrenOf(::Window window)
{
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    std::vector<::Window> result;
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0 && children != nullptr)
    {
        result.assign(children, children + count);
        // Xlib allocated the array, so it is released here once its contents are copied.
        XFree(children);
    }
    return result;
}

// Walks the whole tree, keeping the deepest window seen. The strict comparison lets the first one
// found at a given depth win over later ones.
void deepest(::Window window, int depth, int& bestDepth, ::Window& best)
{
    if (depth > bestDepth)
    {
        bestDepth = depth;
        best = window;
    }
    for (auto child : childrenOf(window))
        deepest(child, depth + 1, bestDepth, best);
}

// One 8-bit channel of a true-colour pixel.
juce::uint8 channel(unsigned long pixel, unsigned long mask)
{
    // Shifts the masked bits down by the mask's trailing zeros: pixel 0x123456 with mask 0xff00
    // gives 0x3400, shifted by 8 to 0x34. A zero mask is caught first because __builtin_ctzl is
    // undefined for 0.
    return mask == 0 ? 0 : static_cast<juce::uint8>((pixel & mask) >> __builtin_ctzl(mask));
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
    // Xlib keeps a single handler for the whole process, so it serves other connections too, for
    // as long as nothing replaces it.
    XSetErrorHandler(ignoreError);
    // This connection stays open for the whole run, so the server keeps the atoms.
    for (const char* name : windowManagerAtoms)
        XInternAtom(display, name, False);
    flush();
    // The query needs somewhere to write these four values, but only its result matters: without
    // XTEST no input can be faked.
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    return XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor) == True;
}

int errorCount()
{
    return errors.load();
}

// Clearing the pointer makes a second call harmless, as does the test for a connection that was
// not opened.
void close()
{
    if (display != nullptr)
        XCloseDisplay(display);
    display = nullptr;
}

void drag(juce::Point<int> from, juce::Point<int> to)
{
    // Screen -1 means the one the pointer is on. The pointer must arrive before the press, since
    // the server sends a button event to the window under it.
    XTestFakeMotionEvent(display, -1, from.x, from.y, CurrentTime);
    flush();
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    flush();
    // A plain click gets no second motion event, so nothing between press and release can be taken
    // for a drag.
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
    // XTEST takes keycodes, which depend on the server's keyboard map, so the code is looked up
    // from the key symbol.
    const auto key = XKeysymToKeycode(display, XK_Escape);
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    flush();
}

// Counts the root's direct children only; windows nested inside them do not add to the number.
int countWindows(bool viewableOnly)
{
    int found = 0;
    for (auto window : childrenOf(DefaultRootWindow(display)))
    {
        XWindowAttributes attributes{};
        // A window can vanish between the listing and this query. The query then fails and the
        // window is not counted as viewable.
        if (!viewableOnly ||
            (XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable))
            ++found;
    }
    return found;
}

void* findWindow(const juce::String& title)
{
    // Has the server handle this connection's earlier requests before its windows are listed.
    flush();
    for (auto window : childrenOf(DefaultRootWindow(display)))
    {
        XWindowAttributes attributes{};
        auto* nativeWindow = reinterpret_cast<void*>(static_cast<juce::pointer_sized_uint>(window));
        if (XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable &&
            describe(nativeWindow).title == title)
            return nativeWindow;
    }
    return nullptr;
}

void setMapped(void* nativeWindow, bool mapped)
{
    if (mapped)
        XMapWindow(display, handle(nativeWindow));
    else
        XUnmapWindow(display, handle(nativeWindow));
    flush();
}

void* innermostWindow(void* nativeWindow)
{
    // Starting below zero lets the given window count at depth 0, so a window without children is
    // its own answer.
    int depth = -1;
    ::Window best = handle(nativeWindow);
    deepest(handle(nativeWindow), 0, depth, best);
    return reinterpret_cast<void*>(static_cast<juce::pointer_sized_uint>(best));
}

WindowFacts describe(void* nativeWindow)
{
    // Gathers the facts by separate queries. One that fails leaves its fields at their defaults,
    // so a vanished window yields an empty title and empty bounds instead of an error.
    const auto window = handle(nativeWindow);
    WindowFacts facts;

    XTextProperty name{};
    if (XGetWMName(display, window, &name) != 0 && name.value != nullptr)
    {
        // The length comes from nitems, as the property is a counted run of bytes.
        facts.title =
            juce::String::fromUTF8(reinterpret_cast<const char*>(name.value), static_cast<int>(name.nitems));
        XFree(name.value);
    }

    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    int x = 0, y = 0;
    ::Window child = 0;
    // The attributes give a position relative to the parent. Translating the window's own corner
    // to the root gives the screen position at any nesting depth.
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
        // Xlib hands out 32-bit property items as an array of long, even where long has 64 bits,
        // so they are indexed as long and not as 32-bit integers.
        const auto* hints = reinterpret_cast<const long*>(data);
        // Three items are needed before hints[2] may be read. As an example, functions of 36 (move
        // 4, close 32) have no bit 2, so the window is not resizable; decorations of 10 (border 2,
        // title 8) do ask for a title bar.
        if (items >= 3)
        {
            facts.resizable = (hints[1] & 2) != 0;       // MWM_FUNC_RESIZE
            facts.asksForTitleBar = (hints[2] & 8) != 0; // MWM_DECOR_TITLE
        }
        XFree(data);
    }
    return facts;
}
juce::Image capture(void* nativeWindow)
{
    flush();
    const auto area = describe(nativeWindow).screenBounds;
    if (area.isEmpty())
        return {};
    // From the root, so that the picture shows what lies on top of the window, as a user sees it.
    auto* pixels = XGetImage(display, DefaultRootWindow(display), area.getX(), area.getY(),
                             static_cast<unsigned int>(area.getWidth()),
                             static_cast<unsigned int>(area.getHeight()), AllPlanes, ZPixmap);
    // An area that reaches off the screen is an X error. The handler lets it pass, and the caller
    // gets a null image.
    if (pixels == nullptr)
        return {};
    // The image is not cleared first, because the loop writes every pixel.
    juce::Image image(juce::Image::RGB, area.getWidth(), area.getHeight(), false, juce::SoftwareImageType());
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto pixel = XGetPixel(pixels, x, y);
            image.setPixelAt(x, y,
                             juce::Colour(channel(pixel, pixels->red_mask),
                                          channel(pixel, pixels->green_mask),
                                          channel(pixel, pixels->blue_mask)));
        }
    // Frees the pixel data along with the structure.
    XDestroyImage(pixels);
    return image;
}
} // namespace TestDisplay

#elif JUCE_WINDOWS
#include <windows.h>

namespace
{
HWND handle(void* nativeWindow)
{
    return static_cast<HWND>(nativeWindow);
}

// Wine delivers no button messages for input events sent together: one at a time, each handled.
void send(INPUT event)
{
    // The size tells Windows which layout of INPUT it is given.
    SendInput(1, &event, sizeof(INPUT));
    runMessageLoopFor(20);
}

// The position is used only with MOUSEEVENTF_ABSOLUTE; button events leave it out and act where
// the pointer already is.
void sendMouse(DWORD flags, juce::Point<int> at = {})
{
    INPUT event{};
    event.type = INPUT_MOUSE;
    event.mi.dwFlags = flags;
    if ((flags & MOUSEEVENTF_ABSOLUTE) != 0)
    {
        // Absolute positions are in 65536ths of the primary screen.
        const auto normalised = [](int value, int extent)
        { return static_cast<LONG>((value * 65536 + extent / 2) / extent); };
        // Half the extent is added to round to nearest: x = 200 on a 1920 wide screen gives 6827,
        // where plain division gives 6826, which maps back to just under 200. The product must fit
        // an int, so coordinates have to stay below 32768.
        event.mi.dx = normalised(at.x, GetSystemMetrics(SM_CXSCREEN));
        event.mi.dy = normalised(at.y, GetSystemMetrics(SM_CYSCREEN));
    }
    send(event);
}

void sendKey(WORD key, DWORD flags)
{
    INPUT event{};
    event.type = INPUT_KEYBOARD;
    event.ki.wVk = key;
    event.ki.dwFlags = flags;
    send(event);
}

// Siblings come in Z order from the top, so among equally deep windows the topmost branch is found
// first.
void deepest(HWND window, int depth, int& bestDepth, HWND& best)
{
    if (depth > bestDepth)
    {
        bestDepth = depth;
        best = window;
    }
    for (auto child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        deepest(child, depth + 1, bestDepth, best);
}

// This process's top-level windows, as the X server's list holds only the test's own.
std::vector<HWND> topLevelWindows()
{
    std::vector<HWND> windows;
    // The callback cannot capture anything, so the vector travels through the LPARAM. Returning
    // TRUE keeps the enumeration going past other processes' windows.
    EnumWindows(
        [](HWND window, LPARAM list) -> BOOL
        {
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (process == GetCurrentProcessId())
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}
} // namespace

namespace TestDisplay
{
bool open()
{
    return true;
}

void close() {}

// GDI reports failures by return value; nothing arrives later to count.
int errorCount()
{
    return 0;
}

void drag(juce::Point<int> from, juce::Point<int> to)
{
    // Each step runs the message loop before the next is sent, so the press has been handled at
    // the start point before the pointer moves away.
    sendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, from);
    sendMouse(MOUSEEVENTF_LEFTDOWN);
    if (to != from)
        sendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, to);
    sendMouse(MOUSEEVENTF_LEFTUP);
}

void click(juce::Point<int> at)
{
    drag(at, at);
}

void pressEscape()
{
    sendKey(VK_ESCAPE, 0);
    sendKey(VK_ESCAPE, KEYEVENTF_KEYUP);
}

int countWindows(bool viewableOnly)
{
    int found = 0;
    for (auto window : topLevelWindows())
        if (!viewableOnly || IsWindowVisible(window))
            ++found;
    return found;
}

void* findWindow(const juce::String& title)
{
    for (auto window : topLevelWindows())
        if (IsWindowVisible(window) && describe(window).title == title)
            return window;
    return nullptr;
}

void setMapped(void* nativeWindow, bool mapped)
{
    ShowWindow(handle(nativeWindow), mapped ? SW_SHOWNA : SW_HIDE);
}

void* innermostWindow(void* nativeWindow)
{
    int depth = -1;
    HWND best = handle(nativeWindow);
    deepest(handle(nativeWindow), 0, depth, best);
    return best;
}

WindowFacts describe(void* nativeWindow)
{
    WindowFacts facts;
    // The limit includes the terminating zero, so a title is cut after 511 characters.
    wchar_t text[512] = {};
    GetWindowTextW(handle(nativeWindow), text, 512);
    facts.title = juce::String(text);

    // The client area, as the X server's window is: the frame belongs to the window manager.
    RECT client{};
    // The client area's own corner, turned into screen coordinates. If either call fails the
    // bounds stay empty, and capture then returns a null image.
    POINT origin{0, 0};
    if (GetClientRect(handle(nativeWindow), &client) && ClientToScreen(handle(nativeWindow), &origin))
        facts.screenBounds = {origin.x, origin.y, client.right - client.left, client.bottom - client.top};

    const auto style = GetWindowLongPtrW(handle(nativeWindow), GWL_STYLE);
    // WS_CAPTION is made of two bits, one of which is WS_BORDER. Comparing with the full mask
    // keeps a window with only a border from passing as one with a title bar.
    facts.asksForTitleBar = (style & WS_CAPTION) == WS_CAPTION;
    facts.resizable = (style & WS_THICKFRAME) != 0;
    return facts;
}

juce::Image capture(void* nativeWindow)
{
    const auto area = describe(nativeWindow).screenBounds;
    if (area.isEmpty())
        return {};
    const int width = area.getWidth(), height = area.getHeight();
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    // With four bytes per pixel the rows need no padding, so the loop below can step by width * 4.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // The bitmap owns the memory that bits points to, so the pixels must be read before
    // DeleteObject.
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    juce::Image image;
    if (bitmap != nullptr && bits != nullptr)
    {
        // From the screen, so that the picture shows what lies on top of the window, as a user sees it.
        auto previous = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, screen, area.getX(), area.getY(), SRCCOPY);
        // GDI may batch its drawing; the copy has to be finished before the memory is read
        // directly.
        GdiFlush();
        image = juce::Image(juce::Image::RGB, width, height, false, juce::SoftwareImageType());
        // Each pixel is stored as blue, green, red and an unused byte, which is why red is read at
        // offset 2 and blue at 0.
        const auto* row = static_cast<const juce::uint8*>(bits);
        for (int y = 0; y < height; ++y, row += width * 4)
            for (int x = 0; x < width; ++x)
                image.setPixelAt(x, y, juce::Colour(row[x * 4 + 2], row[x * 4 + 1], row[x * 4]));
        // A bitmap cannot be deleted while it is selected into a device context, so the previous
        // one goes back first.
        SelectObject(memory, previous);
    }
    if (bitmap != nullptr)
        DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return image;
}
} // namespace TestDisplay
#endif
