#pragma once

#include <juce_core/juce_core.h>

// Collects the log lines written while it is the current logger. Where JUCE's assertions are
// compiled in to log (the sanitizer build), their lines are kept apart: JUCE asserts harmlessly
// while it parses damaged state, and tests of our own log lines must not see those.
class LogCapture : public juce::Logger
{
public:
    LogCapture() { juce::Logger::setCurrentLogger(this); }
    ~LogCapture() override { juce::Logger::setCurrentLogger(nullptr); }

    juce::StringArray lines;
    juce::StringArray juceAssertions;

protected:
    void logMessage(const juce::String& message) override
    {
        (message.startsWith("JUCE Assertion failure") ? juceAssertions : lines).add(message);
    }
};
