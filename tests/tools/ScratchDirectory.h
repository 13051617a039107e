#pragma once

#include <juce_core/juce_core.h>

// A fresh directory under the system's temporary folder, removed with everything in it.
class ScratchDirectory
{
public:
    ScratchDirectory();
    ~ScratchDirectory();

    juce::File file(const juce::String& name) const { return directory.getChildFile(name); }

private:
    juce::File directory;

    JUCE_DECLARE_NON_COPYABLE(ScratchDirectory)
};
