#include "ui/visualizers/SpectrumVisualizer.h"

#include <algorithm>
#include <cmath>

namespace
{
// A smoothed magnitude of 512 is drawn at 0 dB.
constexpr float fullScaleMagnitude = 512.0f;
// A rise by more than this many magnitude units halves the time constant.
constexpr float fastRise = 5.0f;
} // namespace

SpectrumVisualizer::SpectrumVisualizer(const StylesStore& stylesStore, const SampleRingBuffer& ring,
                                       juce::Colour fillColour, float thickness,
                                       const std::array<float, 4>& range)
    : StyledComponent(stylesStore), source(ring), colour(fillColour), minFrequency(range[0]),
      maxFrequency(range[1]), minDecibels(range[2]), maxDecibels(range[3]), lineThickness(thickness)
{
    // A deeper floor only shows noise.
    minDecibels = -50.0f;
    sampleRate = source.sampleRate.load();
}

SpectrumVisualizer::~SpectrumVisualizer() = default;

float SpectrumVisualizer::binFrequency(int bin) const
{
    return static_cast<float>(bin) * (1.0f / static_cast<float>(numBins)) * (0.5f * sampleRate);
}

float SpectrumVisualizer::axisPosition(float frequency) const
{
    // Written so that a NaN frequency lands on the left edge.
    const float limited =
        frequency > minFrequency ? (frequency < maxFrequency ? frequency : maxFrequency) : minFrequency;
    return std::log(limited / minFrequency) / std::log(maxFrequency / minFrequency);
}

float SpectrumVisualizer::smoothingFactor(float frequency, float rise, float elapsedMs) const
{
    float tauMs = 150.0f - 60.0f * axisPosition(frequency);
    if (rise > fastRise)
        tauMs *= 0.5f;
    return std::exp(-elapsedMs / tauMs);
}

void SpectrumVisualizer::update(float elapsedMs)
{
    sampleRate = source.sampleRate.load();
    // A history of another length would not fit the transform; a torn copy is thrown away.
    if (source.size != fftSize || !source.copyTo(fftData.data()))
        return;

    // The host's raw input can hold NaN or Inf; the pipeline treats such samples as silence.
    for (int i = 0; i < fftSize; ++i)
        if (!std::isfinite(fftData[static_cast<size_t>(i)]))
            fftData[static_cast<size_t>(i)] = 0.0f;
    std::fill(fftData.begin() + fftSize, fftData.end(), 0.0f);
    window.multiplyWithWindowingTable(fftData.data(), static_cast<size_t>(fftSize));
    fft.performFrequencyOnlyForwardTransform(fftData.data(), true);

    for (int k = 1; k < numBins; ++k)
    {
        const float magnitude = fftData[static_cast<size_t>(k)];
        float& smoothed = smoothedMagnitudes[static_cast<size_t>(k)];
        const float u = smoothingFactor(binFrequency(k), magnitude - smoothed, elapsedMs);
        smoothed = (1.0f - u) * magnitude + u * smoothed;
        // Samples so large that the transform overflows must not stay on display for good.
        if (!std::isfinite(smoothed))
            smoothed = 0.0f;
    }
    rebuildPath(spectrumPath, getLocalBounds().toFloat());
}

void SpectrumVisualizer::rebuildPath(juce::Path& path, juce::Rectangle<float> area) const
{
    path.clear();
    const float bottom = area.getY() + area.getHeight();
    path.startNewSubPath(area.getX(), bottom);
    bool first = true;
    for (int k = 1; k < numBins; ++k)
    {
        const float f = binFrequency(k);
        if (!(minFrequency <= f && f <= maxFrequency))
            continue;
        const float x = area.getX() +
                        area.getWidth() * std::log(f / minFrequency) / std::log(maxFrequency / minFrequency);
        const float m = smoothedMagnitudes[static_cast<size_t>(k)] * (1.0f / fullScaleMagnitude);
        const float level = m > 0.0f ? juce::jmax(20.0f * std::log10(m), -100.0f) : -100.0f;
        const float clamped = juce::jlimit(minDecibels, maxDecibels, level);
        const float y = bottom - area.getHeight() * (clamped - minDecibels) / (maxDecibels - minDecibels);
        // The shape rises straight up at the left edge.
        if (first)
            path.lineTo(area.getX(), y);
        first = false;
        path.lineTo(x, y);
    }
    path.lineTo(area.getX() + area.getWidth(), bottom);
    path.closeSubPath();
}

void SpectrumVisualizer::paint(juce::Graphics& g)
{
    g.setColour(colour);
    g.fillPath(spectrumPath);
    g.strokePath(spectrumPath, juce::PathStrokeType(lineThickness));
}

void SpectrumVisualizer::resized()
{
    rebuildPath(spectrumPath, getLocalBounds().toFloat());
    repaint();
}
