/*
 * Plays a sine through the callback, which must overwrite the block with its output, and
 * correlates channel 0 with the same frequency. The first half second is left out of the sum.
 */
#include "support/ToneResponse.h"

#include <cmath>
#include <complex>

double measureToneGainDb(const std::function<void(juce::AudioBuffer<float>&)>& process, double sampleRate,
                         double frequency, int blockSize)
{
    constexpr double amplitude = 0.25;
    const int settleSamples = static_cast<int>(sampleRate / 2);
    const double cycles = std::ceil(frequency); // about one second
    // At 48 kHz, 1000.5 Hz gives 1001 cycles in 48024 samples.
    const int windowSamples = static_cast<int>(std::lround(cycles * sampleRate / frequency));
    const double omega = juce::MathConstants<double>::twoPi * frequency / sampleRate;

    std::complex<double> sum;
    juce::AudioBuffer<float> block(2, blockSize);
    for (int start = 0; start < settleSamples + windowSamples; start += blockSize)
    {
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            for (int i = 0; i < blockSize; ++i)
                block.setSample(ch, i, static_cast<float>(amplitude * std::sin(omega * (start + i))));
        process(block);
        for (int i = 0; i < blockSize; ++i)
        {
            const int n = start + i;
            // Tested per sample, since either edge of the window may fall inside a block.
            if (n >= settleSamples && n < settleSamples + windowSamples)
                sum += static_cast<double>(block.getSample(0, i)) * std::polar(1.0, -omega * n);
        }
    }
    // A sine of amplitude A sums to about A * windowSamples / 2, hence the doubling; 0.125
    // measured gives about -6 dB.
    const double measured = 2.0 * std::abs(sum) / windowSamples;
    return 20.0 * std::log10(measured / amplitude);
}
