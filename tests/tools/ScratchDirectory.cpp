/*
 * Ties a directory on disk to an object's lifetime, with a random UUID in its name to keep
 * parallel test processes apart.
 */
#include "ScratchDirectory.h"

ScratchDirectory::ScratchDirectory()
    : directory(juce::File::getSpecialLocation(juce::File::tempDirectory)
                    .getChildFile("halcyra-render-test-" + juce::Uuid().toString()))
{
    directory.createDirectory();
}

ScratchDirectory::~ScratchDirectory()
{
    directory.deleteRecursively();
}
