#pragma once

#include <juce_core/juce_core.h>

// Where a host finds the built bundle. The binary sits at Halcyra.vst3/Contents/<arch>/Halcyra.so;
// JUCE's Windows hosting takes the DLL inside the bundle instead of the bundle itself.
inline juce::String hostedBundlePath()
{
#if JUCE_WINDOWS
    return HALCYRA_VST3_BINARY;
#else
    return juce::File(HALCYRA_VST3_BINARY)
        .getParentDirectory()
        .getParentDirectory()
        .getParentDirectory()
        .getFullPathName();
#endif
}
