/*
 * Supplies block lengths from a fixed value or a seeded generator.
 */
#include "BlockLengthSequence.h"

// A maximum below 1 becomes 1, so next() never returns an empty block.
BlockLengthSequence::BlockLengthSequence(int maximum, bool shouldVary, juce::int64 seed)
    : maximumLength(juce::jmax(1, maximum)), varies(shouldVary), generator(seed)
{
}

BlockLengthSequence BlockLengthSequence::fixed(int length)
{
    return {length, false, 0};
}

BlockLengthSequence BlockLengthSequence::random(int maximum, juce::int64 seed)
{
    return {maximum, true, seed};
}

int BlockLengthSequence::next()
{
    return varies ? 1 + generator.nextInt(maximumLength) : maximumLength;
}
