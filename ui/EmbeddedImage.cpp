/*
 * Looks an image up in BinaryData under its name plus "_png", so "aboutLogo" becomes
 * "aboutLogo_png".
 */
#include "ui/EmbeddedImage.h"

#include <BinaryData.h>

juce::Image embeddedImage(const char* name)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource((juce::String(name) + "_png").toRawUTF8(), size);
    if (data == nullptr || size <= 0)
        return {};
    return juce::ImageCache::getFromMemory(data, size);
}
