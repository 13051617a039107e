#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

// Reads and writes the WAV files the renderer's tests feed it and get back.
class WavFiles
{
public:
    struct Contents
    {
        juce::AudioBuffer<float> audio;
        double sampleRate = 0.0;
        int bitsPerSample = 0;
        bool isFloat = false;
    };

    static void write(const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate);
    // An empty buffer and a rate of 0 when the file cannot be read.
    static Contents read(const juce::File& file);
};
