#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Timers, components and snapshots need JUCE's message manager; no display is needed.
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
