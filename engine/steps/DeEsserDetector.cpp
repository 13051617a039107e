/*
 * Rates how strongly a block's power gathers inside a frequency band. prepare builds the
 * transform, the Hann window and the window's mean square, and has to run before process. process
 * mixes the windowed channels into one buffer, transforms it in place, sums the bin powers and
 * compares power per Hz in the band with that of the whole range up to Nyquist. No audio carries
 * over between blocks.
 */
#include "engine/steps/DeEsserDetector.h"

#include <algorithm>
#include <cmath>

void DeEsserDetector::prepare(double newSampleRate)
{
    sampleRate = newSampleRate;
    fft = std::make_unique<juce::dsp::FFT>(fftOrder);
    // The in-place transform needs twice the FFT size as working space, here 512 floats.
    fftBuffer.assign(2 * static_cast<size_t>(fftSize), 0.0f);
    window.assign(static_cast<size_t>(fftSize), 0.0f);
    juce::dsp::WindowingFunction<float>::fillWindowingTables(window.data(), window.size(),
                                                             juce::dsp::WindowingFunction<float>::hann, true);
    double sumOfSquares = 0.0;
    for (const float w : window)
        sumOfSquares += static_cast<double>(w) * w;
    windowPower = sumOfSquares / fftSize;
}

void DeEsserDetector::reset()
{
    std::fill(fftBuffer.begin(), fftBuffer.end(), 0.0f);
}

bool DeEsserDetector::isBinInBand(int bin, float binWidth, float leftHz, float rightHz)
{
    const float lowerEdge = static_cast<float>(bin) * binWidth;
    // At 48 kHz a bin is 187.5 Hz wide, so bin 32 starts at 6000 Hz and counts when leftHz is at
    // most 6000 and rightHz at least 6186.5.
    return lowerEdge >= leftHz && lowerEdge + binWidth - 1.0f <= rightHz;
}

float DeEsserDetector::levelFromRatio(double densityRatio)
{
    // A ratio that is not a number detects nothing.
    const double r = densityRatio >= 1.0 ? std::min(densityRatio, 2.0) : 1.0;
    // A ratio of 1.5 gives u = 0.5 and level -50; from 2 upwards u stops at 0.999, level -0.1.
    const float u = juce::jlimit(0.0f, 0.999f, static_cast<float>(r - 1.0));
    return 100.0f * u - 100.0f;
}

float DeEsserDetector::process(const juce::AudioBuffer<float>& block, float leftHz, float rightHz)
{
    // The channels are added in below, and the buffer still holds the previous block's magnitudes.
    std::fill(fftBuffer.begin(), fftBuffer.end(), 0.0f);
    if (!block.hasBeenCleared())
    {
        const float channelShare = 1.0f / static_cast<float>(block.getNumChannels());
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
        {
            const float* samples = block.getReadPointer(ch);
            for (int j = 0; j < fftSize; ++j)
                fftBuffer[static_cast<size_t>(j)] +=
                    (samples[j] * window[static_cast<size_t>(j)]) * channelShare;
        }
    }
    fft->performFrequencyOnlyForwardTransform(fftBuffer.data(), true);
    computeBandPowers(leftHz, rightHz);

    // An empty or reversed band counts as 1 Hz wide, which keeps the division defined.
    const float bandwidth = rightHz - leftHz > 0.0f ? rightHz - leftHz : 1.0f;
    const double bandDensity = static_cast<double>(bandPower) / bandwidth;
    const double totalDensity = static_cast<double>(totalPower / (static_cast<float>(sampleRate) * 0.5f));
    // For silence the floor turns 0 / 0 into 0 / 1e-20 = 0, which yields -100.
    return levelFromRatio(bandDensity / std::max(totalDensity, 1e-20));
}

void DeEsserDetector::computeBandPowers(float leftHz, float rightHz)
{
    const float binWidth = static_cast<float>(sampleRate) / static_cast<float>(fftSize);
    float total = 0.0f;
    float band = 0.0f;
    // DC and the Nyquist bin are left out.
    for (int k = 1; k < fftSize / 2; ++k)
    {
        const float magnitude = fftBuffer[static_cast<size_t>(k)];
        const float power = magnitude * magnitude;
        total += power;
        if (isBinInBand(k, binWidth, leftHz, rightHz))
            band += power;
    }

    const auto correct = [this](float sum)
    {
        // The 2 accounts for the mirrored negative frequencies, and the squared size undoes the
        // unscaled transform's growth.
        double power = (2.0 * sum) / (static_cast<double>(fftSize) * fftSize);
        if (windowPower > 0.0)
            power /= windowPower;
        return power > 0.0 ? static_cast<float>(power) : 0.0f;
    };
    totalPower = correct(total);
    bandPower = correct(band);
}
