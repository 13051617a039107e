#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <unordered_map>

// Carries a value measured on the audio thread to the meters: the audio thread sets a target, the
// value moves towards it with separate attack and release times, and a message-thread timer lets it
// fall back to rest when no target arrives and tells the listeners when it moved.
template <typename T> class ValueARMonitor : public juce::Timer
{
public:
    using Listener = std::function<void(const T&)>;

    ValueARMonitor(int refreshRateHz, int attackTimeMs, int releaseTimeMs, T rest)
        : restValue(rest), attackMs(attackTimeMs), releaseMs(releaseTimeMs),
          refreshPeriodMs(1000.0 / refreshRateHz)
    {
        if (refreshRateHz > 0)
            startTimerHz(refreshRateHz);
    }

    ~ValueARMonitor() override { stopTimer(); }

    void setTargetValue(T newTarget) { setTargetValue(newTarget, juce::Time::getMillisecondCounterHiRes()); }
    void returnToRest() { returnToRest(juce::Time::getMillisecondCounterHiRes()); }

    // The same with the clock reading passed in, for tests that drive the clock.
    void setTargetValue(T newTarget, double nowMs)
    {
        targetValue.store(newTarget);
        update(nowMs);
    }

    void returnToRest(double nowMs)
    {
        targetValue.store(restValue);
        update(nowMs);
    }

    // One step of the one-pole smoother towards the target; returns the elapsed time when positive.
    // Each step uses exp of its own elapsed time, so the result does not depend on how a span was split.
    double update(double nowMs)
    {
        const juce::SpinLock::ScopedLockType lock(updateLock);
        const double elapsed = nowMs - lastUpdateMs;
        if (elapsed > 0.0)
        {
            const T current = currentValue.load();
            const T target = targetValue.load();
            T next = current;
            if (current != target)
            {
                const int timeMs = target > current ? attackMs : releaseMs;
                if (timeMs == 0)
                    next = target;
                else
                {
                    const auto k =
                        juce::jlimit(T(0), T(1), static_cast<T>(std::exp(-elapsed / (timeMs / 4.6))));
                    next = (target - current) * (T(1) - k) + current;
                }
            }
            currentValue.store(next);
        }
        lastUpdateMs = nowMs;
        return elapsed > 0.0 ? elapsed : 0.0;
    }

    juce::int64 addListener(Listener listener)
    {
        juce::int64 id;
        Listener first;
        {
            const juce::ScopedLock lock(listenersLock);
            id = nextListenerId++;
            first = listeners[id] = std::move(listener);
        }
        first(currentValue.load());
        return id;
    }

    void removeListener(juce::int64 id)
    {
        const juce::ScopedLock lock(listenersLock);
        listeners.erase(id);
    }

    void timerCallback() override
    {
        const double now = juce::Time::getMillisecondCounterHiRes();
        tick(now, juce::Time::getMillisecondCounterHiRes());
    }

    // The timer's work, with the clock readings passed in so that tests can drive the clock:
    // nowMs for the regular update, restNowMs for the update after the target went back to rest.
    void tick(double nowMs, double restNowMs)
    {
        if (update(nowMs) >= refreshPeriodMs)
        {
            targetValue.store(restValue);
            update(restNowMs);
        }

        const T value = currentValue.load();
        if (!notificationPending && !(std::abs(value - lastNotifiedValue) > T(1e-12)))
            return;

        lastNotifiedValue = value;
        notificationPending = false;
        std::unordered_map<juce::int64, Listener> copy;
        {
            const juce::ScopedLock lock(listenersLock);
            copy = listeners;
        }
        for (auto& entry : copy)
            entry.second(value);
    }

    T getCurrentValue() const { return currentValue.load(); }
    T getTargetValue() const { return targetValue.load(); }
    T getRestValue() const { return restValue; }

private:
    std::atomic<T> targetValue{T(0)};
    std::atomic<T> currentValue{T(0)};
    T lastNotifiedValue{};
    const T restValue;
    bool notificationPending = true;
    double lastUpdateMs = juce::Time::getMillisecondCounterHiRes();
    const int attackMs;
    const int releaseMs;
    const double refreshPeriodMs;
    std::unordered_map<juce::int64, Listener> listeners;
    juce::int64 nextListenerId = 0;
    juce::CriticalSection listenersLock;
    juce::SpinLock updateLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ValueARMonitor)
};
