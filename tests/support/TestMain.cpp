#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    // These programs need no display, yet JUCE on Linux opens one as soon as anything asks for the
    // desktop, and a loaded plug-in's own message thread does so at once; with DISPLAY unset that is
    // :0.0, whoever happens to run a server there, and the tests die with it when it goes. A display
    // name without a number is one that Xlib gives up on before connecting anywhere.
#if JUCE_LINUX
    setenv("DISPLAY", "none", 1);
#endif
    testing::InitGoogleTest(&argc, argv);
    // Timers, components and snapshots need JUCE's message manager; no display is needed.
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
