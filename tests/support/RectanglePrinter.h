#pragma once

#include <juce_graphics/juce_graphics.h>

#include <ostream>

namespace juce
{
// GoogleTest prints a failed rectangle as "x y w h" instead of its bytes.
inline void PrintTo(const Rectangle<int>& r, std::ostream* out)
{
    *out << r.toString();
}
} // namespace juce
