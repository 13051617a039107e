/*
 * Compares each block's peak with a threshold and adds up consecutive silent samples; the gate
 * closes once they reach the tail length, and one louder block reopens it.
 */
#include "engine/steps/SilenceGate.h"

#include <cmath>

void SilenceGate::prepare(double newSampleRate, double newTailSeconds)
{
    threshold = 1e-12f;
    sampleRate = newSampleRate;
    tailSeconds = newTailSeconds;
    tailSamples = sampleRate > 0.0 ? static_cast<int>(std::ceil(tailSeconds * sampleRate)) : 0;
    reset();
}

bool SilenceGate::checkSilence(const juce::AudioBuffer<float>& buffer)
{
    const float peak = buffer.hasBeenCleared() ? 0.0f : buffer.getMagnitude(0, buffer.getNumSamples());
    if (peak > threshold)
    {
        silentSamples = 0;
        isSilent = false;
        return false;
    }
    // Returning before the count keeps silentSamples from growing until it overflows in a long
    // silence.
    if (isSilent)
        return true;

    silentSamples += buffer.getNumSamples();
    isSilent = silentSamples >= tailSamples;
    return isSilent;
}

void SilenceGate::reset()
{
    silentSamples = 0;
    isSilent = false;
}
