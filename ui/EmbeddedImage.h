#pragma once

#include <juce_graphics/juce_graphics.h>

// One of the images compiled into the plug-in, by its name in resources/ (without ".png").
// Decoded once per process through JUCE's image cache, keyed by the data's address, so every editor
// shares the pixels. An unknown name or undecodable bytes give an invalid image.
juce::Image embeddedImage(const char* name);
