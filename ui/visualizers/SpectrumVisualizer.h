#pragma once

#include "engine/SampleRingBuffer.h"
#include "ui/StyledComponent.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>

// The spectrum of one sample history as a filled shape: logarithmic frequency across, decibels up,
// each bin smoothed with a time constant that shortens towards high frequencies and for fast rises.
// Once the history stops changing and the smoothing has come to rest, an update does nothing.
class SpectrumVisualizer : public StyledComponent, public juce::Component
{
public:
    static constexpr int fftOrder = 11;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int numBins = fftSize / 2;

    // range: lowest and highest frequency (Hz), bottom and top level (dB); the bottom is always -50 dB.
    SpectrumVisualizer(const StylesStore& styles, const SampleRingBuffer& source, juce::Colour colour,
                       float lineThickness, const std::array<float, 4>& range);
    ~SpectrumVisualizer() override;

    // Takes the newest samples, when the history can be read whole, and smooths them in over the
    // elapsed time. Repaints the part of the picture that changed and returns it (empty when none).
    juce::Rectangle<int> update(float elapsedMs);
    void rebuildPath(juce::Path& path, juce::Rectangle<float> area) const;

    // The share of its old value a bin keeps over the elapsed time, given how far the new magnitude
    // lies above the smoothed one.
    float smoothingFactor(float binFrequency, float rise, float elapsedMs) const;

    const std::array<float, numBins>& getSmoothedMagnitudes() const { return smoothedMagnitudes; }
    const juce::Path& getPath() const { return spectrumPath; }
    float getSampleRate() const { return sampleRate; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    float binFrequency(int bin) const;
    float axisPosition(float frequency) const;
    float timeConstant(float frequency) const;
    // The share of its old value a bin with this time constant keeps: the rule smoothingFactor gives.
    static float keptShare(float tauMs, float rise, float elapsedMs);
    // True when the history differs from the one last transformed; keeps it for the next call.
    bool takeHistory();
    // True when any smoothed magnitude moved.
    bool smooth(float elapsedMs);
    juce::Rectangle<int> changedArea(const juce::Path& before, const juce::Path& after) const;

    const SampleRingBuffer& source;
    juce::Colour colour;
    float minFrequency, maxFrequency, minDecibels, maxDecibels;
    float lineThickness;
    juce::dsp::FFT fft{fftOrder};
    juce::dsp::WindowingFunction<float> window{static_cast<size_t>(fftSize),
                                               juce::dsp::WindowingFunction<float>::blackmanHarris, true};
    std::array<float, 2 * fftSize> fftData{};
    std::array<float, numBins> smoothedMagnitudes{};
    float sampleRate = 44100.0f;
    juce::Path spectrumPath;

    // What the last transform read and gave, and where the display came to rest.
    std::array<float, fftSize> history{};
    std::array<float, numBins> magnitudes{};
    std::array<float, numBins> timeConstants{};
    float timeConstantsRate = 0.0f;
    std::uint64_t readSequence = 0;
    bool transformed = false;
    bool settled = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SpectrumVisualizer)
};
