#pragma once

#include <cstdint>

// The slope index of the low cut: 12, 24 or 48 dB per octave.
enum class LowCutSlope : std::uint8_t
{
    db12 = 0,
    db24 = 1,
    db48 = 2
};
