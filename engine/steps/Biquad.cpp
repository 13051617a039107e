#include "engine/steps/Biquad.h"

#include <juce_dsp/juce_dsp.h>

void Biquad::prepare(int numChannels)
{
    pairs.assign(static_cast<size_t>((numChannels + 1) / 2), PairState{});
}

void Biquad::reset()
{
    std::fill(pairs.begin(), pairs.end(), PairState{});
}

void Biquad::setCoefficients(const juce::dsp::IIR::Coefficients<float>& coefficients)
{
    jassert(coefficients.getFilterOrder() == 2);
    const float* c = coefficients.getRawCoefficients();
    b0 = c[0];
    b1 = c[1];
    b2 = c[2];
    a1 = c[3];
    a2 = c[4];
}

void Biquad::process(juce::AudioBuffer<float>& buffer, int start, int numSamples)
{
    const Lanes vb0 = Lanes::expand(b0), vb1 = Lanes::expand(b1), vb2 = Lanes::expand(b2);
    const Lanes va1 = Lanes::expand(a1), va2 = Lanes::expand(a2);
    const int numChannels = buffer.getNumChannels();
    for (size_t p = 0; p < pairs.size() && 2 * static_cast<int>(p) < numChannels; ++p)
    {
        const int first = 2 * static_cast<int>(p);
        float* left = buffer.getWritePointer(first, start);
        float* right = first + 1 < numChannels ? buffer.getWritePointer(first + 1, start) : nullptr;
        Lanes s1 = pairs[p].s1, s2 = pairs[p].s2;
        for (int i = 0; i < numSamples; ++i)
        {
            const Lanes x = SimdLanes::pair(left[i], right != nullptr ? right[i] : 0.0f);
            const Lanes y = x * vb0 + s1;
            s1 = x * vb1 - y * va1 + s2;
            s2 = x * vb2 - y * va2;
            left[i] = SimdLanes::lane(y, 0);
            if (right != nullptr)
                right[i] = SimdLanes::lane(y, 1);
        }
        pairs[p] = {SimdLanes::snapToZero(s1), SimdLanes::snapToZero(s2)};
    }
}
