#pragma once

#include "ui/StyledComponent.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

// Draws the magnitude response of any processing as a line: a unit impulse goes through the
// processing, and the transform of what comes back gives the gain at every frequency.
class FilterVisualizer : public StyledComponent, public juce::Component
{
public:
    using ProcessFunction = std::function<void(juce::AudioBuffer<float>&)>;

    // One point of the curve: where it is drawn and the band of the response it averages.
    struct CurvePoint
    {
        float x;
        float frequency;
        float high;
        float low;
    };

    // range: lowest and highest frequency (Hz), bottom and top level (dB).
    FilterVisualizer(const StylesStore& styles, juce::Colour colour, float lineThickness,
                     const std::array<float, 4>& range, bool isActive, int fftOrder, double sampleRate,
                     ProcessFunction processFunction);
    ~FilterVisualizer() override;

    // Keeps the previous rate unless the new one is finite and positive.
    void setSampleRate(double newSampleRate);
    double getSampleRate() const { return sampleRate; }

    // Measures the response again; the caller repaints.
    void updateCurve();
    const juce::Path& getCurvePath() const { return curvePath; }

    // One point every three pixels, logarithmically spaced over the frequency range; none when the
    // width holds fewer than two.
    std::vector<CurvePoint> curvePoints(int width, float nyquist) const;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    juce::Colour colour;
    float lineThickness;
    std::array<float, 4> range;
    juce::Path curvePath;
    bool isActive;
    int fftOrder;
    double sampleRate = 44100.0;
    ProcessFunction processFunction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FilterVisualizer)
};

// Where a band of the magnitude spectrum is read, in bins: one read at the band's centre, or one per
// bin the band spans with both edges included.
std::vector<float> bandReadPositions(float high, float low, float nyquist, int numBins);

// The mean magnitude over the band from low to high (Hz), read between the bins of a spectrum of
// numBins bins up to the nyquist frequency; bin 0 is never read. 1e-12 when nothing can be read.
float averageMagnitudeInBand(const std::vector<float>& magnitudes, float high, float low, float nyquist,
                             int numBins);
