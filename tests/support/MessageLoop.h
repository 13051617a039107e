#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's own per-platform message pump; the plug-in is built without modal loops, so the public
// runDispatchLoopUntil is not there.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

// Runs the message loop on this (the message) thread for the given time: timers and async updates fire.
inline void runMessageLoopFor(int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
}

// Runs the message loop until the condition holds, or false when the time is up first. A hosted
// plug-in's events and timers run on the host's message loop, so waiting means running it.
template <typename Condition> bool runUntil(Condition condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        runMessageLoopFor(50);
    }
    return true;
}
