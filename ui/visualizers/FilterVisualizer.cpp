/*
 * Measures a processing callback's gain and turns it into a path. updateCurve sends an impulse
 * through the callback, transforms the result and, for each point from curvePoints, averages the
 * bins of its band with averageMagnitudeInBand, which takes its read positions from
 * bandReadPositions. paint only strokes the stored path, so after setSampleRate or a change in the
 * processing updateCurve has to run again; resized does so itself.
 */
#include "ui/visualizers/FilterVisualizer.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace
{
// The magnitude floor: -240 dB, far below any display's bottom.
constexpr float magnitudeFloor = 1e-12f;
// Transforms from 2 to 65536 points; anything else draws nothing.
constexpr int minFftOrder = 1;
constexpr int maxFftOrder = 16;

// A NaN counts as the floor.
float atLeastFloor(float magnitude)
{
    return magnitude > magnitudeFloor ? magnitude : magnitudeFloor;
}
} // namespace

FilterVisualizer::FilterVisualizer(const StylesStore& stylesStore, juce::Colour lineColour, float thickness,
                                   const std::array<float, 4>& frequencyAndLevelRange, bool active, int order,
                                   double initialSampleRate, ProcessFunction process)
    : StyledComponent(stylesStore), colour(lineColour), lineThickness(thickness),
      range(frequencyAndLevelRange), isActive(active), fftOrder(order), processFunction(std::move(process))
{
    // An unusable rate is refused here too and leaves the member's default of 44100.
    setSampleRate(initialSampleRate);
}

FilterVisualizer::~FilterVisualizer() = default;

void FilterVisualizer::setSampleRate(double newSampleRate)
{
    if (std::isfinite(newSampleRate) && newSampleRate > 0.0)
        sampleRate = newSampleRate;
}

std::vector<FilterVisualizer::CurvePoint> FilterVisualizer::curvePoints(int width, float nyquist) const
{
    const int n = width / 3;
    // The spacing and the ratio between neighbours need two points.
    if (n < 2)
        return {};

    // Equal steps in the logarithm: 20 to 20000 Hz over four points gives 20, 200, 2000 and 20000.
    const float logMin = std::log(range[0]);
    const float logMax = std::log(range[1]);
    std::vector<CurvePoint> points(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        points[static_cast<size_t>(i)].frequency =
            std::exp(logMin + (logMax - logMin) * static_cast<float>(i) / static_cast<float>(n - 1));

    // Each band reaches one step below the previous point.
    const float ratio = points[1].frequency / points[0].frequency;
    for (int i = 0; i < n; ++i)
    {
        // Bands overlap, since low lies a step below the previous point: with a ratio of 10, the
        // point at 2000 Hz averages 20 to 2000.
        auto& p = points[static_cast<size_t>(i)];
        p.x = static_cast<float>(i) / static_cast<float>(n - 1) * static_cast<float>(width);
        // Only high is held to nyquist. If low lies above it too, the single read falls past the
        // last bin and the point gets the floor.
        p.high = juce::jlimit(0.0f, nyquist, p.frequency);
        p.low = points[static_cast<size_t>(i > 0 ? i - 1 : 0)].frequency / ratio;
    }
    return points;
}

void FilterVisualizer::updateCurve()
{
    // Cleared before any early return, so a width or order that cannot be used leaves an empty
    // path, not a stale curve.
    curvePath.clear();
    const float height = static_cast<float>(getHeight());
    const float minDecibels = range[2];
    const float maxDecibels = range[3];
    const auto levelToY = [&](float decibels)
    { return height - height * (decibels - minDecibels) / (maxDecibels - minDecibels); };

    if (!isActive)
    {
        curvePath.startNewSubPath(0.0f, levelToY(0.0f));
        curvePath.lineTo(static_cast<float>(getWidth()), levelToY(0.0f));
        return;
    }

    const float nyquist = static_cast<float>(sampleRate * 0.5);
    const auto points = curvePoints(getWidth(), nyquist);
    if (points.empty() || fftOrder < minFftOrder || fftOrder > maxFftOrder)
        return;

    const int size = 1 << fftOrder;
    juce::AudioBuffer<float> impulse(1, size);
    impulse.clear();
    // A delay changes only the phase, so centring the impulse leaves the magnitudes alone. The
    // response has size / 2 samples to ring, 4096 at order 13; whatever comes later is cut off.
    impulse.setSample(0, size / 2, 1.0f);
    if (processFunction)
        processFunction(impulse);

    // The impulse has unit magnitude everywhere, so the transform is the processing's gain.
    std::vector<float> magnitudes(static_cast<size_t>(2 * size), 0.0f);
    std::copy_n(impulse.getReadPointer(0), size, magnitudes.begin());
    juce::dsp::FFT(fftOrder).performFrequencyOnlyForwardTransform(magnitudes.data(), true);

    const int numBins = size / 2;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const auto& p = points[i];
        // high comes before low in both band functions; swapped floats would still compile.
        const float m = atLeastFloor(averageMagnitudeInBand(magnitudes, p.high, p.low, nyquist, numBins));
        const float level = juce::jmax(20.0f * std::log10(m), -100.0f);
        const float y = levelToY(juce::jlimit(minDecibels, maxDecibels, level));
        if (i == 0)
            curvePath.startNewSubPath(p.x, y);
        else
            curvePath.lineTo(p.x, y);
    }
}

void FilterVisualizer::paint(juce::Graphics& g)
{
    g.setColour(colour);
    g.strokePath(curvePath, juce::PathStrokeType(lineThickness));
}

void FilterVisualizer::resized()
{
    updateCurve();
}

std::vector<float> bandReadPositions(float high, float low, float nyquist, int numBins)
{
    std::vector<float> positions;
    if (numBins < 1 || !std::isfinite(nyquist) || !(nyquist > 0.0f))
        return positions;

    const float span = high - low;
    // With nyquist at 24000 and 4096 bins a bin is about 5.86 Hz wide, so a band from 200 to 2000
    // Hz spans 307.2 bins and gets 308 reads.
    const float binWidth = nyquist / static_cast<float>(numBins);
    const float spanInBins = span / binWidth;
    // Never more than one read per bin of the whole spectrum, whatever band is asked for.
    const int reads = spanInBins > 1.0f
                          ? static_cast<int>(std::ceil(std::min(spanInBins, static_cast<float>(numBins + 1))))
                          : 1;
    const float bins = static_cast<float>(numBins);
    // Kept apart because the spacing below divides by reads - 1. A negative or NaN span also ends
    // up here.
    if (reads == 1)
    {
        positions.push_back((low + span * 0.5f) / nyquist * bins);
        return positions;
    }
    positions.reserve(static_cast<size_t>(reads));
    for (int j = 0; j < reads; ++j)
        positions.push_back((low + span * static_cast<float>(j) / static_cast<float>(reads - 1)) / nyquist *
                            bins);
    return positions;
}

float averageMagnitudeInBand(const std::vector<float>& magnitudes, float high, float low, float nyquist,
                             int numBins)
{
    const int available = std::min(numBins, static_cast<int>(magnitudes.size()));
    float sum = 0.0f;
    int count = 0;
    for (const float pos : bandReadPositions(high, low, nyquist, numBins))
    {
        // NaN and positions past the last bin are skipped.
        if (!(pos < static_cast<float>(numBins)))
            continue;
        // DC is never read: below bin 1 the value is extrapolated from bins 1 and 2.
        const int k = pos >= 1.0f ? static_cast<int>(pos) : 1;
        if (k >= available)
            continue;
        const int k2 = std::min(k + 1, numBins - 1);
        // Negative below bin 1: pos 0.4 gives t = -0.6 and so 1.6 * a - 0.6 * b. That can fall
        // below zero when b is much larger, which is why updateCurve applies the floor again
        // before its logarithm.
        const float t = pos - static_cast<float>(k);
        const float a = atLeastFloor(magnitudes[static_cast<size_t>(k)]);
        const float b = k2 < available ? atLeastFloor(magnitudes[static_cast<size_t>(k2)]) : a;
        sum += (1.0f - t) * a + t * b;
        ++count;
    }
    // Divides by the reads that counted, so skipped positions do not pull the mean down.
    return count > 0 ? sum / static_cast<float>(count) : magnitudeFloor;
}
