#include "ScratchDirectory.h"

ScratchDirectory::ScratchDirectory()
    : directory(juce::File::getSpecialLocation(juce::File::tempDirectory)
                    .getNonexistentChildFile("halcyra-render-test", "", false))
{
    directory.createDirectory();
}

ScratchDirectory::~ScratchDirectory()
{
    directory.deleteRecursively();
}
