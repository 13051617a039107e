#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Whether a host has hidden the window an editor lies in. Hosts close a plug-in window by hiding
// their own top-level window and keep the view: the plug-in's window, a child of theirs, stays
// mapped, so JUCE neither hears of it nor counts the editor as not showing. On Linux the answer takes
// a round trip to the X server (about 0.15 ms under Xvfb): ask a few times a second, not every frame.
class WindowVisibility
{
public:
    // True also where the component or a parent is invisible; false for a component on no desktop
    // window (drawn into images), which no host hides.
    static bool isHidden(const juce::Component& component);
};
