#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A left-button mouse event for `component`, at `position` in its own coordinates, the button having
// gone down at `downAt`: what JUCE would deliver, made by hand because headless tests have no window.
inline juce::MouseEvent mouseEventAt(juce::Component& component, juce::Point<float> position,
                                     juce::Point<float> downAt)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position,
                            juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &component, &component, now, downAt, now, 1,
                            position != downAt);
}

inline juce::MouseEvent mouseEventAt(juce::Component& component, juce::Point<float> position)
{
    return mouseEventAt(component, position, position);
}

// Through juce::Component, whose mouse callbacks are public where a subclass (juce::Button) hides them.
inline void mouseDownAt(juce::Component& component, juce::Point<float> position)
{
    component.mouseDown(mouseEventAt(component, position));
}

inline void mouseUpAt(juce::Component& component, juce::Point<float> position)
{
    component.mouseUp(mouseEventAt(component, position));
}

// Button down and up at one point.
inline void clickAt(juce::Component& component, juce::Point<float> position)
{
    mouseDownAt(component, position);
    mouseUpAt(component, position);
}
