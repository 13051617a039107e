/*
 * Filters a stretch of a block through one or two second-order sections, two channels per SIMD
 * register. Both public processing calls go through runInSeries, which loads coefficients and
 * memories into locals, carries each sample through the sections in order, and stores the memories
 * for the next call. prepare must have covered the channel count, because channels beyond the
 * prepared pairs are left unfiltered.
 */
#include "engine/steps/Biquad.h"

#include <juce_dsp/juce_dsp.h>

void Biquad::prepare(int numChannels)
{
    // Rounds up: 3 channels need (3 + 1) / 2 = 2 pairs, the second with a spare lane.
    pairs.assign(static_cast<size_t>((numChannels + 1) / 2), PairState{});
}

void Biquad::reset()
{
    std::fill(pairs.begin(), pairs.end(), PairState{});
}

void Biquad::setCoefficients(const juce::dsp::IIR::Coefficients<float>& coefficients)
{
    jassert(coefficients.getFilterOrder() == 2);
    // JUCE keeps five values here, a0 already divided out, so the feedback terms start at index 3.
    const float* c = coefficients.getRawCoefficients();
    b0 = c[0];
    b1 = c[1];
    b2 = c[2];
    a1 = c[3];
    a2 = c[4];
}

template <size_t count>
void Biquad::runInSeries(Biquad* const (&sections)[count], juce::AudioBuffer<float>& buffer, int start,
                         int numSamples)
{
    Lanes b0[count], b1[count], b2[count], a1[count], a2[count];
    for (size_t k = 0; k < count; ++k)
    {
        b0[k] = Lanes::expand(sections[k]->b0);
        b1[k] = Lanes::expand(sections[k]->b1);
        b2[k] = Lanes::expand(sections[k]->b2);
        a1[k] = Lanes::expand(sections[k]->a1);
        a2[k] = Lanes::expand(sections[k]->a2);
    }
    const int numChannels = buffer.getNumChannels();
    const size_t pairs = sections[0]->pairs.size();
    for (size_t p = 0; p < pairs && 2 * static_cast<int>(p) < numChannels; ++p)
    {
        const int first = 2 * static_cast<int>(p);
        float* left = buffer.getWritePointer(first, start);
        float* right = first + 1 < numChannels ? buffer.getWritePointer(first + 1, start) : nullptr;
        PairState s[count];
        for (size_t k = 0; k < count; ++k)
            s[k] = sections[k]->pairs[p];
        for (int i = 0; i < numSamples; ++i)
        {
            // With an odd channel count the last pair's spare lane is fed silence and its result
            // dropped.
            Lanes x = SimdLanes::pair(left[i], right != nullptr ? right[i] : 0.0f);
            for (size_t k = 0; k < count; ++k)
            {
                // The order matters: y needs the old s1, and s1 needs the old s2. With b0 = b1 =
                // 0.5 and the rest 0, inputs 1, 0 give y = 0.5 and s1 = 0.5, then y = 0.5 again.
                const Lanes y = x * b0[k] + s[k].s1;
                s[k].s1 = x * b1[k] - y * a1[k] + s[k].s2;
                s[k].s2 = x * b2[k] - y * a2[k];
                x = y;
            }
            left[i] = SimdLanes::lane(x, 0);
            if (right != nullptr)
                right[i] = SimdLanes::lane(x, 1);
        }
        for (size_t k = 0; k < count; ++k)
            sections[k]->pairs[p] = {SimdLanes::snapToZero(s[k].s1), SimdLanes::snapToZero(s[k].s2)};
    }
}

void Biquad::process(juce::AudioBuffer<float>& buffer, int start, int numSamples)
{
    Biquad* const sections[] = {this};
    runInSeries(sections, buffer, start, numSamples);
}

void Biquad::processInSeries(Biquad& first, Biquad& second, juce::AudioBuffer<float>& buffer, int start,
                             int numSamples)
{
    // runInSeries takes its pair count from the first section alone, so both must be prepared
    // alike.
    jassert(first.pairs.size() == second.pairs.size());
    Biquad* const sections[] = {&first, &second};
    runInSeries(sections, buffer, start, numSamples);
}
