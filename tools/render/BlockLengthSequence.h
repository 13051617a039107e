#pragma once

#include <juce_core/juce_core.h>

// The lengths of the blocks handed to the plug-in: all the same, or drawn at random from 1 to the
// maximum, repeatably from a seed.
class BlockLengthSequence
{
public:
    static BlockLengthSequence fixed(int length);
    static BlockLengthSequence random(int maximumLength, juce::int64 seed);

    int next();
    int getMaximumLength() const { return maximumLength; }

private:
    BlockLengthSequence(int maximumLength, bool varies, juce::int64 seed);

    int maximumLength;
    bool varies;
    juce::Random generator;
};
