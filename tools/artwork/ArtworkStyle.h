#pragma once

#include <juce_graphics/juce_graphics.h>

// The palette of the artwork: a dark slate face that matches the blues, the orange and the white the
// editor's own code draws over it.
namespace ArtworkStyle
{
inline const juce::Colour faceTop{0xff171a22};
inline const juce::Colour faceBottom{0xff0e1015};
inline const juce::Colour groove{0xff07080b};
inline const juce::Colour grooveLight{0xff2c3140};
inline const juce::Colour rule{0xff2a2f3c};
inline const juce::Colour textBright{0xffeef0f6};
inline const juce::Colour textLabel{0xffb8bfd2};
inline const juce::Colour textDim{0xff7c8398};

inline const juce::Colour eqAccent{0xff8e9cf0};
inline const juce::Colour compressorAccent{0xffe0931f};
inline const juce::Colour deEsserAccent{0xffc9a4f0};
inline const juce::Colour outputAccent{0xffe4e8f4};

inline const juce::Colour spectrumIn{0xff40496f};
inline const juce::Colour spectrumOut{0xff6575b6};
} // namespace ArtworkStyle
