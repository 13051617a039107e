#pragma once

// What the EQ display hands to HighShelfStep::processBuffer.
struct HighShelfSettings
{
    float frequency = 0.0f;
    float gainDb = 0.0f;
    double sampleRate = 0.0;
};
