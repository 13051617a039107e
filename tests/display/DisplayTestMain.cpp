#include "TestDisplay.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <iterator>

namespace
{
// Raised by a host about JUCE 7.0.5's own Linux VST3 wrapper, which no code of ours can reach: until
// an editor joins the host's run loop, the wrapper runs its own message thread, and a latency
// change set at prepare reaches the host's restartComponent from there.
const char* const knownWrapperAssertions[] = {"juce_VST3PluginFormat.cpp:3635"};

// JUCE's assertions, compiled in with JUCE_LOG_ASSERTIONS, reach the logger as lines of their own;
// any one of them fails the run, including those during JUCE's own shutdown.
class AssertionWatch : public juce::Logger
{
public:
    AssertionWatch() { juce::Logger::setCurrentLogger(this); }
    ~AssertionWatch() override { juce::Logger::setCurrentLogger(nullptr); }

    int count() const { return failures.load(); }

protected:
    void logMessage(const juce::String& message) override
    {
        std::cerr << message << std::endl;
        const auto known = std::any_of(std::begin(knownWrapperAssertions), std::end(knownWrapperAssertions),
                                       [&message](const char* where) { return message.endsWith(where); });
        if (message.startsWith("JUCE Assertion failure") && !known)
        {
            ++failures;
            ADD_FAILURE() << message;
        }
    }

private:
    std::atomic<int> failures{0};
};
} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (!TestDisplay::open())
    {
        std::cerr << "These tests open real windows: run them under xvfb-run.\n";
        return 1;
    }

    AssertionWatch watch;
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    TestDisplay::close();
    if (watch.count() > 0)
        std::cerr << watch.count() << " JUCE assertion(s) failed\n";
    return result == 0 && watch.count() == 0 ? 0 : 1;
}
