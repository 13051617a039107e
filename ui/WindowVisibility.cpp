// JUCE's own X11 declarations, as its other modules use them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "ui/WindowVisibility.h"

#if JUCE_WINDOWS
#include <windows.h>
#endif

bool WindowVisibility::isHidden(const juce::Component& component)
{
    // An invisible component hides its children, but one that is drawn into images, on no desktop
    // window and in no parent, counts as shown.
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (!c->isVisible() && (c->getParentComponent() != nullptr || c->isOnDesktop()))
            return true;

    auto* peer = component.getPeer();
    if (peer == nullptr)
        return false;

#if JUCE_LINUX || JUCE_BSD
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    if (windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
        return false;
    // Unmapping any ancestor, the host's top-level window included, leaves it unviewable.
    XWindowAttributes attributes{};
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto window =
        static_cast<::Window>(reinterpret_cast<juce::pointer_sized_uint>(peer->getNativeHandle()));
    return juce::X11Symbols::getInstance()->xGetWindowAttributes(windowSystem->getDisplay(), window,
                                                                 &attributes) != 0 &&
           attributes.map_state != IsViewable;
#elif JUCE_WINDOWS
    // False as soon as the window or any ancestor is hidden; a minimised top-level keeps it true.
    auto* window = static_cast<HWND>(peer->getNativeHandle());
    return !IsWindowVisible(window) || IsIconic(GetAncestor(window, GA_ROOT));
#else
    return peer->isMinimised();
#endif
}
