#pragma once

#include "engine/steps/LowCutSlope.h"

// What the EQ display hands to LowCutFilterStep::processBuffer.
struct LowCutSettings
{
    float frequency = 0.0f;
    LowCutSlope slope = LowCutSlope::db12;
    double sampleRate = 0.0;
};
