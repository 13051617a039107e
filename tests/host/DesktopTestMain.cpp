#include "NativeDesktop.h"

#include <gtest/gtest.h>

#include <iostream>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // The window system is made ready before either copy of JUCE connects to it.
    if (!NativeDesktop::prepare())
    {
        std::cerr << "no display: run under xvfb-run\n";
        return 1;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
