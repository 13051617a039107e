/*
 * Works the real desktop for the tests: it finds and measures windows, copies their pixels from
 * the screen and sends mouse and key input, once for X11 and once for Win32. Windows travel as
 * void* and are turned into native handles on the way in. On Linux the calls share one connection,
 * so prepare() must have succeeded before the others are used; it also installs the handler that
 * feeds errorCount(). capture() and click() both start from the rectangle that screenBounds()
 * gives. Input is only sent here, so the caller must run the message loop before it looks for the
 * effect.
 */
#include "NativeDesktop.h"

#include "support/MessageLoop.h"

#include <atomic>
#include <iostream>

#if JUCE_LINUX
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace
{
// Our own connection: JUCE's and the plug-in's are their own.
::Display* display()
{
    // Opened by the first call and kept until the process ends. It is null when there is no
    // display; prepare() tests for that, and the other functions rely on it.
    static ::Display* connection = XOpenDisplay(nullptr);
    return connection;
}

::Window handle(void* window)
{
    // An X window is an integer id, not an address. It goes through a pointer-sized integer so
    // that it survives the trip into void* and back; the result must never be dereferenced.
    return static_cast<::Window>(reinterpret_cast<juce::pointer_sized_uint>(window));
}

void* pointer(::Window window)
{
    return reinterpret_cast<void*>(static_cast<juce::pointer_sized_uint>(window));
}

// One 8-bit channel of a true-colour pixel.
juce::uint8 channel(unsigned long pixel, unsigned long mask)
{
    // __builtin_ctzl is undefined for 0, so an empty mask has to be caught first.
    if (mask == 0)
        return 0;
    // The mask cuts out the channel and its trailing zeros give the shift: pixel 0x336699 with
    // mask 0xff0000 leaves 0x330000, and 16 places down that is 0x33.
    return static_cast<juce::uint8>((pixel & mask) >> __builtin_ctzl(mask));
}

// Atomic, because Xlib has one error handler for the whole process and calls it on whichever
// thread is reading from the connection concerned.
std::atomic<int> errors{0};

// Xlib's default handler ends the process, and neither copy of JUCE installs one of its own unless
// it is a standalone app: count and report instead, so that the tests go on and say what it was.
int reportError(::Display* connection, XErrorEvent* event)
{
    ++errors;
    char text[256] = {};
    XGetErrorText(connection, event->error_code, text, sizeof(text));
    std::cerr << "X error (ignored): " << text << " in request " << static_cast<int>(event->request_code)
              << "\n";
    // Xlib ignores the value returned here.
    return 0;
}

std::vector<::Window> children(::Window window)
{
    ::Window root = 0, parent = 0, *list = nullptr;
    unsigned int count = 0;
    std::vector<::Window> result;
    // If the window has gone in the meantime the query fails and the result stays empty. The list
    // belongs to Xlib, so it is copied before it is freed.
    if (XQueryTree(display(), window, &root, &parent, &list, &count) != 0 && list != nullptr)
    {
        result.assign(list, list + count);
        XFree(list);
    }
    return result;
}

// Walks the tree depth first and keeps the first window found at the greatest depth, since only a
// strictly greater depth replaces the best so far. With children A and B, and C inside A, the
// depths are 0, 1, 2 and 1, so C is the result.
void deepest(::Window window, int depth, int& bestDepth, ::Window& best)
{
    if (depth > bestDepth)
    {
        bestDepth = depth;
        best = window;
    }
    for (auto child : children(window))
        deepest(child, depth + 1, bestDepth, best);
}

// JUCE sets WM_NAME as UTF8_STRING; window managers' own clients often set _NET_WM_NAME.
juce::String title(::Window window)
{
    auto* connection = display();
    // The newer property is tried first, and WM_NAME is used when it is missing or empty.
    for (const auto property : {XInternAtom(connection, "_NET_WM_NAME", False), XA_WM_NAME})
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        // The length of 1024 counts 32-bit units, so up to 4096 bytes are read. A property that
        // does not exist still reports Success, but with no data.
        if (XGetWindowProperty(connection, window, property, 0, 1024, False, AnyPropertyType, &type, &format,
                               &items, &after, &data) == Success &&
            data != nullptr)
        {
            // Text comes in 8-bit items; any other format is not a title and is treated as empty,
            // which still lets the data be freed below.
            const auto text = format == 8 ? juce::String::fromUTF8(reinterpret_cast<const char*>(data),
                                                                   static_cast<int>(items))
                                          : juce::String();
            XFree(data);
            if (text.isNotEmpty())
                return text;
        }
    }
    return {};
}
} // namespace

int NativeDesktop::errorCount()
{
    return errors.load();
}

bool NativeDesktop::prepare()
{
    auto* connection = display();
    if (connection == nullptr)
        return false;
    // Installed for the whole process, so errors on the connections of JUCE and the plug-in are
    // counted too.
    XSetErrorHandler(reportError);
    // With no window manager these atoms do not exist yet, and JUCE only looks them up: it would set
    // properties named by atom 0. Atoms live as long as the server, so creating them once is enough.
    const char* names[] = {"WM_PROTOCOLS",
                           "WM_TAKE_FOCUS",
                           "WM_DELETE_WINDOW",
                           "WM_CHANGE_STATE",
                           "WM_STATE",
                           "_NET_WM_PING",
                           "_NET_WM_NAME",
                           "_NET_WM_WINDOW_TYPE",
                           "_NET_WM_WINDOW_TYPE_NORMAL",
                           "_NET_WM_WINDOW_TYPE_COMBO",
                           "_NET_WM_STATE",
                           "_NET_WM_STATE_HIDDEN",
                           "_NET_WM_STATE_FULLSCREEN",
                           "_NET_WM_ALLOWED_ACTIONS",
                           "_NET_FRAME_EXTENTS",
                           "_NET_WORKAREA",
                           "_MOTIF_WM_HINTS"};
    // False means that the atom is created when it does not exist yet; with True the call would
    // only look it up.
    for (auto* name : names)
        XInternAtom(connection, name, False);
    XSync(connection, False);
    return true;
}

void* NativeDesktop::innermostWindow(void* window)
{
    // Starts below 0 so that the window itself, at depth 0, is accepted: a window without children
    // is its own innermost window.
    int depth = -1;
    ::Window best = handle(window);
    deepest(handle(window), 0, depth, best);
    return pointer(best);
}

juce::Rectangle<int> NativeDesktop::screenBounds(void* window)
{
    XWindowAttributes attributes{};
    // An empty rectangle stands for a window that cannot be queried; capture() then gives an
    // invalid image.
    if (XGetWindowAttributes(display(), handle(window), &attributes) == 0)
        return {};
    int x = 0, y = 0;
    ::Window child = 0;
    // The position among the attributes is relative to the parent, so the window's own corner is
    // translated to the root instead: a child at (0, 0) of a window at (100, 130) comes out as
    // (100, 130).
    XTranslateCoordinates(display(), handle(window), attributes.root, 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

juce::Image NativeDesktop::capture(void* window)
{
    auto* connection = display();
    // Waits for this connection's own requests only. What JUCE or the plug-in has drawn over
    // theirs may still be on its way, so one capture can come too early.
    XSync(connection, False);
    const auto area = screenBounds(window);
    if (area.isEmpty())
        return {};
    // From the root, so that what lies on top of the window is what the picture shows.
    auto* pixels = XGetImage(connection, DefaultRootWindow(connection), area.getX(), area.getY(),
                             static_cast<unsigned int>(area.getWidth()),
                             static_cast<unsigned int>(area.getHeight()), AllPlanes, ZPixmap);
    // Null when the server refuses, for instance because part of the window lies beyond the edge
    // of the screen; the handler counts that as an error.
    if (pixels == nullptr)
        return {};
    // The image is not cleared first, as the loops write each pixel. The software type keeps the
    // pixels in ordinary memory.
    juce::Image image(juce::Image::RGB, area.getWidth(), area.getHeight(), false, juce::SoftwareImageType());
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto value = XGetPixel(pixels, x, y);
            image.setPixelAt(x, y,
                             juce::Colour(channel(value, pixels->red_mask),
                                          channel(value, pixels->green_mask),
                                          channel(value, pixels->blue_mask)));
        }
    XDestroyImage(pixels);
    return image;
}

void* NativeDesktop::findTopLevelWindow(const juce::String& wanted)
{
    auto* connection = display();
    XSync(connection, False);
    // Looks only at direct children of the root. That fits a display without a window manager; one
    // that puts windows inside frames of its own would hide them from this search.
    for (auto window : children(DefaultRootWindow(connection)))
    {
        XWindowAttributes attributes{};
        // Hidden windows are passed over before their title is read, so a window that is closed
        // but not destroyed does not count as found.
        if (XGetWindowAttributes(connection, window, &attributes) != 0 &&
            attributes.map_state == IsViewable && title(window) == wanted)
            return pointer(window);
    }
    return nullptr;
}

void NativeDesktop::click(void* window, juce::Point<int> at)
{
    auto* connection = display();
    // The point is relative to the window's inner corner: (1233, 32) in a window at (100, 100) is
    // (1333, 132) on the screen.
    const auto point = screenBounds(window).getPosition() + at;
    // One step at a time, each handled before the next, as from a hand on a mouse.
    XTestFakeMotionEvent(connection, DefaultScreen(connection), point.x, point.y, CurrentTime);
    XFlush(connection);
    runMessageLoopFor(20);
    XTestFakeButtonEvent(connection, 1, True, CurrentTime);
    XFlush(connection);
    runMessageLoopFor(20);
    XTestFakeButtonEvent(connection, 1, False, CurrentTime);
    XFlush(connection);
}

void NativeDesktop::pressEscape(void* window)
{
    auto* connection = display();
    // No window manager hands out the focus here.
    XSetInputFocus(connection, handle(window), RevertToParent, CurrentTime);
    // XTest sends key codes, which depend on the server's keyboard layout, so the code is looked
    // up from the symbol. The focus request went out earlier on the same connection and is handled
    // before the keys.
    const auto key = XKeysymToKeycode(connection, XK_Escape);
    XTestFakeKeyEvent(connection, key, True, CurrentTime);
    XTestFakeKeyEvent(connection, key, False, CurrentTime);
    XFlush(connection);
}

#elif JUCE_WINDOWS
#include <windows.h>

namespace
{
HWND handle(void* window)
{
    return static_cast<HWND>(window);
}

// The same search as on X11: the first window reached at the greatest depth wins. GW_CHILD gives
// the topmost child and GW_HWNDNEXT the one below it.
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

// Carries the wanted title into the callback and the result out of it, as EnumWindows passes on
// nothing but one LPARAM. It can live on the caller's stack because the enumeration ends before
// EnumWindows returns.
struct TitleSearch
{
    std::wstring wanted;
    HWND found = nullptr;
};

BOOL CALLBACK matchTitle(HWND window, LPARAM context)
{
    auto& search = *reinterpret_cast<TitleSearch*>(context);
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    if (IsWindowVisible(window) && search.wanted == text)
    {
        search.found = window;
        // Stops the enumeration. EnumWindows then returns FALSE as well, just as after an error,
        // so the caller reads found and not the return value.
        return FALSE;
    }
    return TRUE;
}
} // namespace

bool NativeDesktop::prepare()
{
    return true;
}

// GDI reports failures by return value; there is nothing asynchronous to count.
int NativeDesktop::errorCount()
{
    return 0;
}

void* NativeDesktop::innermostWindow(void* window)
{
    int depth = -1;
    HWND best = handle(window);
    deepest(handle(window), 0, depth, best);
    return best;
}

juce::Rectangle<int> NativeDesktop::screenBounds(void* window)
{
    // The client area leaves out title bar and borders. Its corner is always (0, 0), so the place
    // on the screen has to come from ClientToScreen.
    RECT client{};
    if (!GetClientRect(handle(window), &client))
        return {};
    POINT origin{0, 0};
    ClientToScreen(handle(window), &origin);
    return {origin.x, origin.y, client.right - client.left, client.bottom - client.top};
}

juce::Image NativeDesktop::capture(void* window)
{
    const auto area = screenBounds(window);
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
    // With 32 bits a row is exactly width * 4 bytes, without padding; the step from row to row
    // below depends on it.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    juce::Image image;
    if (bitmap != nullptr && bits != nullptr)
    {
        // The old object is kept so that it can be selected again afterwards: a bitmap must not be
        // deleted while a device context still holds it.
        auto previous = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, screen, area.getX(), area.getY(), SRCCOPY);
        // GDI may put off its drawing, so the copy has to be finished before the bits are read
        // directly.
        GdiFlush();
        image = juce::Image(juce::Image::RGB, width, height, false, juce::SoftwareImageType());
        const auto* row = static_cast<const juce::uint8*>(bits);
        // The bytes of a pixel lie in the order blue, green, red, unused: 0x336699 is stored as 99
        // 66 33 00, so red is at offset 2.
        for (int y = 0; y < height; ++y, row += width * 4)
            for (int x = 0; x < width; ++x)
                image.setPixelAt(x, y, juce::Colour(row[x * 4 + 2], row[x * 4 + 1], row[x * 4]));
        SelectObject(memory, previous);
    }
    if (bitmap != nullptr)
        DeleteObject(bitmap);
    // The memory context was created and is deleted; the screen's was borrowed with GetDC and is
    // released.
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return image;
}

void* NativeDesktop::findTopLevelWindow(const juce::String& title)
{
    TitleSearch search{title.toWideCharPointer()};
    EnumWindows(matchTitle, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void NativeDesktop::click(void* window, juce::Point<int> at)
{
    // Adding half the extent rounds to the nearest unit: x = 1333 on a screen 1920 wide gives
    // (87359488 + 960) / 1920 = 45500.
    const auto point = screenBounds(window).getPosition() + at;
    // Absolute positions are in 65536ths of the primary screen.
    const auto normalised = [](int value, int extent)
    { return static_cast<LONG>((value * 65536 + extent / 2) / extent); };
    INPUT events[3] = {};
    for (auto& event : events)
        event.type = INPUT_MOUSE;
    events[0].mi.dx = normalised(point.x, GetSystemMetrics(SM_CXSCREEN));
    events[0].mi.dy = normalised(point.y, GetSystemMetrics(SM_CYSCREEN));
    events[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    // The button events carry no position and act where the move has left the pointer.
    events[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    events[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    // Wine delivers no button messages for the three sent at once: one at a time, each handled.
    for (auto& event : events)
    {
        SendInput(1, &event, sizeof(INPUT));
        runMessageLoopFor(20);
    }
}

void NativeDesktop::pressEscape(void* window)
{
    // Keys sent by SendInput go to the foreground window, so this one has to be brought there
    // first.
    SetForegroundWindow(handle(window));
    INPUT presses[2] = {};
    presses[0].type = presses[1].type = INPUT_KEYBOARD;
    presses[0].ki.wVk = presses[1].ki.wVk = VK_ESCAPE;
    presses[1].ki.dwFlags = KEYEVENTF_KEYUP;
    // Both events go in one call, so no other input can fall between press and release.
    SendInput(2, presses, sizeof(INPUT));
}
#endif
