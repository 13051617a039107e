#pragma once

#include <juce_core/juce_core.h>

// A fresh directory of its own under the system's temporary folder (tests run in parallel processes),
// removed with everything in it.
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
