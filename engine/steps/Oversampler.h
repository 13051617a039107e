#pragma once

#include "engine/steps/SimdLanes.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

// Four times oversampling as JUCE's dsp::Oversampling does it with two half-band polyphase IIR
// stages at maximum quality and integer latency: the same allpass coefficients, the same arithmetic
// in the same order, the same fractional delay, so the same output bit for bit. It runs both up
// stages in one pass and both down stages in another, over stretches of 32 samples, with a channel
// pair's memories in registers: both channels and both polyphase paths of a stage share one SIMD
// register, and the oversampled samples wait on the stack, not in buffers of the block's size.
class Oversampler
{
public:
    using Lanes = SimdLanes::Lanes;
    static constexpr int factor = 4;

    // Sizes the memories for the channel count and clears them.
    void prepare(int numChannels);
    void reset();

    // JUCE's whole-sample latency for this configuration, in samples at the base rate.
    static int getLatencyInSamples();

    // Oversamples frames start to start + numFrames - 1 of every channel of the block, hands the
    // oversampled samples to process (Lanes&, int index) and writes the down-sampled result back in
    // place. Each call of process gets two oversampled samples of a channel pair: lanes 0 and 1 hold
    // oversampled sample `index` of the two channels, lanes 2 and 3 sample index + 1; index counts
    // from 0 at `start`. A block may be worked in several calls; finishBlock ends it.
    template <typename Process>
    void process(float* const* channels, int numChannels, int start, int numFrames,
                 Process&& processOversampled);

    // JUCE clears denormal-sized filter memories once per block, after all of it.
    void finishBlock();

private:
    // Allpass sections that both polyphase paths run ({direct, direct, delayed, delayed} lanes), and
    // whether the direct path runs one more.
    template <int both, bool extraDirect> struct Sections
    {
        static constexpr int count = both + (extraDirect ? 1 : 0);
        std::array<Lanes, count> memory;
    };

    struct PairState
    {
        Sections<3, true> up0;         // base rate to twice
        Sections<2, true> up1;         // twice to four times
        Sections<2, false> down1;      // four times to twice
        Sections<3, false> down0;      // twice to base rate
        Lanes down1Held, down0Held;    // the delayed path's last output, in lanes 2 and 3
        Lanes delayInput, delayOutput; // the fractional delay's last input and output
    };

    struct Design;
    static const Design& design();

    template <int both, bool extraDirect>
    static Lanes runSections(Lanes x, Sections<both, extraDirect>& sections, const Lanes* alphas);
    template <typename Process>
    static void processPair(PairState& state, float* left, float* right, int start, int numFrames,
                            Process& processOversampled);

    std::vector<PairState> pairs;
};

struct Oversampler::Design
{
    std::array<Lanes, Sections<3, true>::count> up0;
    std::array<Lanes, Sections<2, true>::count> up1;
    std::array<Lanes, Sections<2, false>::count> down1;
    std::array<Lanes, Sections<3, false>::count> down0;
    bool hasFractionalDelay = false;
    float delayAlpha = 0.0f;
    int latency = 0;
};

template <int both, bool extraDirect>
inline Oversampler::Lanes Oversampler::runSections(Lanes x, Sections<both, extraDirect>& sections,
                                                   const Lanes* alphas)
{
    for (int n = 0; n < Sections<both, extraDirect>::count; ++n)
    {
        auto& memory = sections.memory[static_cast<size_t>(n)];
        const Lanes alpha = alphas[n];
        const Lanes output = alpha * x + memory;
        memory = x - alpha * output;
        // The direct path's extra section leaves the delayed path's lanes as they were.
        x = extraDirect && n == both ? SimdLanes::lowOfFirst(output, x) : output;
    }
    return x;
}

template <typename Process>
void Oversampler::processPair(PairState& pair, float* left, float* right, int start, int numFrames,
                              Process& processOversampled)
{
    const Design& d = design();
    // A stretch at a time: up-sampling, the work at the oversampled rate and down-sampling each run
    // over the stretch with only their own memories in registers.
    constexpr int stretch = 32;
    Lanes oversampled[2 * stretch];
    for (int done = 0; done < numFrames; done += stretch)
    {
        const int length = juce::jmin(stretch, numFrames - done);
        const int first = start + done;

        // Up: the direct path gives the even sample at twice the rate, the delayed path the odd one;
        // then each of those gives two at four times the rate.
        auto up0 = pair.up0;
        auto up1 = pair.up1;
        for (int i = 0; i < length; ++i)
        {
            const int frame = first + i;
            const Lanes input = SimdLanes::pair(left[frame], right != nullptr ? right[frame] : 0.0f);
            const Lanes twice = runSections(input, up0, d.up0.data());
            oversampled[2 * i] = runSections(SimdLanes::lowTwice(twice), up1, d.up1.data());
            oversampled[2 * i + 1] = runSections(SimdLanes::highTwice(twice), up1, d.up1.data());
        }
        pair.up0 = up0;
        pair.up1 = up1;

        for (int i = 0; i < 2 * length; ++i)
            processOversampled(oversampled[i], 4 * done + 2 * i);

        // Down: each path filters its own phase and the output averages the direct path's result
        // with the delayed path's previous one.
        const Lanes half = Lanes::expand(0.5f);
        const Lanes alpha = Lanes::expand(d.delayAlpha);
        auto down1 = pair.down1;
        auto down0 = pair.down0;
        Lanes down1Held = pair.down1Held, down0Held = pair.down0Held;
        Lanes delayInput = pair.delayInput, delayOutput = pair.delayOutput;
        for (int i = 0; i < length; ++i)
        {
            // The two samples at twice the rate side by side: {early direct, late direct} plus
            // {the previous late delayed, early delayed}, halved.
            const Lanes earlyPaths = runSections(oversampled[2 * i], down1, d.down1.data());
            const Lanes latePaths = runSections(oversampled[2 * i + 1], down1, d.down1.data());
            const Lanes twice =
                (SimdLanes::highHalves(down1Held, earlyPaths) + SimdLanes::lowHalves(earlyPaths, latePaths)) *
                half;
            down1Held = latePaths;

            const Lanes basePaths = runSections(twice, down0, d.down0.data());
            Lanes output = (SimdLanes::highTwice(down0Held) + basePaths) * half;
            down0Held = basePaths;

            // First-order Thiran allpass: the fractional part of the latency.
            if (d.hasFractionalDelay)
            {
                const Lanes delayed = delayInput + alpha * (output - delayOutput);
                delayInput = output;
                delayOutput = delayed;
                output = delayed;
            }

            const int frame = first + i;
            left[frame] = SimdLanes::lane(output, 0);
            if (right != nullptr)
                right[frame] = SimdLanes::lane(output, 1);
        }
        pair.down1 = down1;
        pair.down0 = down0;
        pair.down1Held = down1Held;
        pair.down0Held = down0Held;
        pair.delayInput = delayInput;
        pair.delayOutput = delayOutput;
    }
}

template <typename Process>
void Oversampler::process(float* const* channels, int numChannels, int start, int numFrames,
                          Process&& processOversampled)
{
    for (size_t p = 0; p < pairs.size() && 2 * static_cast<int>(p) < numChannels; ++p)
    {
        const int first = 2 * static_cast<int>(p);
        processPair(pairs[p], channels[first], first + 1 < numChannels ? channels[first + 1] : nullptr, start,
                    numFrames, processOversampled);
    }
}
