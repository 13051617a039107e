#pragma once

#include <juce_core/juce_core.h>

// Collects the log lines written while it is the current logger.
class LogCapture : public juce::Logger
{
public:
    LogCapture() { juce::Logger::setCurrentLogger(this); }
    ~LogCapture() override { juce::Logger::setCurrentLogger(nullptr); }

    juce::StringArray lines;

protected:
    void logMessage(const juce::String& message) override { lines.add(message); }
};
