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

float SpectrumVisualizer::timeConstant(float frequency) const
{
    return 150.0f - 60.0f * axisPosition(frequency);
}

float SpectrumVisualizer::smoothingFactor(float frequency, float rise, float elapsedMs) const
{
    return keptShare(timeConstant(frequency), rise, elapsedMs);
}

float SpectrumVisualizer::keptShare(float tauMs, float rise, float elapsedMs)
{
    // A bin rising fast follows twice as quickly.
    if (rise > fastRise)
        tauMs *= 0.5f;
    return std::exp(-elapsedMs / tauMs);
}

juce::Rectangle<int> SpectrumVisualizer::update(float elapsedMs)
{
    const float rate = source.sampleRate.load();
    if (rate != sampleRate)
        settled = false;
    sampleRate = rate;
    // A history of another length would not fit the transform.
    if (source.size != fftSize)
        return {};
    // Nothing written since the display came to rest: nothing to read.
    const auto sequence = source.sequence.load();
    if (settled && sequence == readSequence)
        return {};
    // A torn copy is thrown away.
    if (!source.copyTo(fftData.data()))
        return {};
    readSequence = sequence;

    const bool newHistory = takeHistory();
    if (!newHistory && settled)
        return {};
    if (newHistory)
    {
        window.multiplyWithWindowingTable(fftData.data(), static_cast<size_t>(fftSize));
        fft.performFrequencyOnlyForwardTransform(fftData.data(), true);
        std::copy_n(fftData.begin(), numBins, magnitudes.begin());
    }
    // At rest once a step over the same history leaves every bin as it was.
    settled = !smooth(elapsedMs) && !newHistory;

    juce::Path next;
    rebuildPath(next, getLocalBounds().toFloat());
    const auto area = changedArea(spectrumPath, next);
    spectrumPath.swapWithPath(next);
    if (!area.isEmpty())
        repaint(area);
    return area;
}

bool SpectrumVisualizer::takeHistory()
{
    // The host's raw input can hold NaN or Inf; the pipeline treats such samples as silence.
    for (int i = 0; i < fftSize; ++i)
        if (!std::isfinite(fftData[static_cast<size_t>(i)]))
            fftData[static_cast<size_t>(i)] = 0.0f;
    std::fill(fftData.begin() + fftSize, fftData.end(), 0.0f);
    // A host that goes on processing silence writes the same history again and again.
    if (transformed && std::equal(history.begin(), history.end(), fftData.begin()))
        return false;
    std::copy_n(fftData.begin(), fftSize, history.begin());
    transformed = true;
    return true;
}

bool SpectrumVisualizer::smooth(float elapsedMs)
{
    if (timeConstantsRate != sampleRate)
    {
        for (int k = 1; k < numBins; ++k)
            timeConstants[static_cast<size_t>(k)] = timeConstant(binFrequency(k));
        timeConstantsRate = sampleRate;
    }

    bool moved = false;
    for (int k = 1; k < numBins; ++k)
    {
        const float magnitude = magnitudes[static_cast<size_t>(k)];
        float& smoothed = smoothedMagnitudes[static_cast<size_t>(k)];
        const float u = keptShare(timeConstants[static_cast<size_t>(k)], magnitude - smoothed, elapsedMs);
        float next = (1.0f - u) * magnitude + u * smoothed;
        // Samples so large that the transform overflows must not stay on display for good.
        if (!std::isfinite(next))
            next = 0.0f;
        moved = moved || next != smoothed;
        smoothed = next;
    }
    return moved;
}

juce::Rectangle<int> SpectrumVisualizer::changedArea(const juce::Path& before, const juce::Path& after) const
{
    // The rows between the highest and the lowest point of every segment that moved, and as far
    // again as a mitred corner of the outline reaches (three thicknesses). Whole rows: a clip that
    // cuts a row part way shades the antialiased edges there slightly differently from a paint of the
    // whole row, which is what the picture must stay.
    const int margin = static_cast<int>(std::ceil(3.0f * lineThickness)) + 2;
    juce::Path::Iterator a(before), b(after);
    float top = 0.0f, bottom = 0.0f;
    bool any = false;
    const auto include = [&](float y)
    {
        top = any ? juce::jmin(top, y) : y;
        bottom = any ? juce::jmax(bottom, y) : y;
        any = true;
    };
    juce::Point<float> previousA, previousB;
    bool previousMoved = false;
    for (;;)
    {
        const bool moreA = a.next(), moreB = b.next();
        if (moreA != moreB || (moreA && a.elementType != b.elementType))
            return getLocalBounds();
        if (!moreA)
            break;
        if (a.elementType == juce::Path::Iterator::closePath)
            continue;
        const juce::Point<float> pointA(a.x1, a.y1), pointB(b.x1, b.y1);
        const bool moved = pointA != pointB;
        // The segments on both sides of a moved point change.
        if (moved || previousMoved)
            for (const float y : {previousA.y, previousB.y, pointA.y, pointB.y})
                include(y);
        previousMoved = moved;
        previousA = pointA;
        previousB = pointB;
    }
    if (!any)
        return {};
    const int first = static_cast<int>(std::floor(top)) - margin;
    const int last = static_cast<int>(std::ceil(bottom)) + margin;
    return getLocalBounds().getIntersection({0, first, getWidth(), last - first});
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
