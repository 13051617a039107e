#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

// Steady-state gain of a block processor at one frequency: a stereo sine is run through it in
// blocks until it has settled, and the output's amplitude at that frequency is compared with the
// input's over a whole number of cycles.
double measureToneGainDb(const std::function<void(juce::AudioBuffer<float>&)>& process, double sampleRate,
                         double frequency, int blockSize = 512);
