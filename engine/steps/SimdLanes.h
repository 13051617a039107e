#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <cstring>

// Four floats in one of JUCE's SIMD registers, and the few lane moves the kernels need. Each lane
// does exactly the arithmetic a scalar float would, so a kernel that runs two channels (or two
// filter paths) side by side gives the same bits as running them one by one. The moves are written
// as plain element copies through aligned arrays, which the compiler turns into register shuffles.
struct SimdLanes
{
    using Lanes = juce::dsp::SIMDRegister<float>;
    static constexpr int size = 4;

    static Lanes of(float v0, float v1, float v2, float v3)
    {
        alignas(16) const float values[size] = {v0, v1, v2, v3};
        return Lanes::fromRawArray(values);
    }

    // {left, right, left, right}
    static Lanes pair(float left, float right) { return of(left, right, left, right); }

    static float lane(Lanes v, int index) { return v.get(static_cast<size_t>(index)); }

    // {a0, a1, a0, a1}
    static Lanes lowTwice(Lanes a) { return pick(a, a, 0, 1, 0, 1); }
    // {a2, a3, a2, a3}
    static Lanes highTwice(Lanes a) { return pick(a, a, 2, 3, 2, 3); }
    // {a0, a1, b0, b1}
    static Lanes lowHalves(Lanes a, Lanes b) { return pick(a, b, 0, 1, 0, 1); }
    // {a2, a3, b2, b3}
    static Lanes highHalves(Lanes a, Lanes b) { return pick(a, b, 2, 3, 2, 3); }
    // {a0, a1, b2, b3}
    static Lanes lowOfFirst(Lanes a, Lanes b) { return pick(a, b, 0, 1, 2, 3); }

    // std::abs lane by lane (JUCE's SIMDRegister::abs keeps the sign of a -0).
    static Lanes abs(Lanes a)
    {
        alignas(16) float x[size];
        a.copyToRawArray(x);
        for (auto& v : x)
            v = std::abs(v);
        return Lanes::fromRawArray(x);
    }

    static Lanes divide(Lanes a, Lanes b)
    {
        alignas(16) float x[size], y[size];
        a.copyToRawArray(x);
        b.copyToRawArray(y);
        for (int i = 0; i < size; ++i)
            x[i] /= y[i];
        return Lanes::fromRawArray(x);
    }

    // mask ? a : b, lane by lane, bit for bit.
    static Lanes select(Lanes::vMaskType mask, Lanes a, Lanes b) { return (a & mask) | bitsOf(b & ~mask); }

    // JUCE's snapToZero lane by lane: anything from -1e-8 to 1e-8, and a NaN, becomes 0 (unless JUCE
    // is built not to snap).
    static Lanes snapToZero(Lanes v)
    {
        if (!JUCE_DSP_ENABLE_SNAP_TO_ZERO)
            return v;
        const auto keep =
            Lanes::lessThan(v, Lanes::expand(-1.0e-8f)) | Lanes::greaterThan(v, Lanes::expand(1.0e-8f));
        return v & keep;
    }

private:
    // The register's bits as a mask, for the bitwise operators JUCE offers between the two kinds.
    static Lanes::vMaskType bitsOf(Lanes a)
    {
        Lanes::vMaskType::vSIMDType bits;
        static_assert(sizeof bits == sizeof a.value);
        std::memcpy(&bits, &a.value, sizeof bits);
        return Lanes::vMaskType::fromNative(bits);
    }

    // {a[i0], a[i1], b[i2], b[i3]}
    static Lanes pick(Lanes a, Lanes b, int i0, int i1, int i2, int i3)
    {
        alignas(16) float x[size], y[size], z[size];
        a.copyToRawArray(x);
        b.copyToRawArray(y);
        z[0] = x[i0];
        z[1] = x[i1];
        z[2] = y[i2];
        z[3] = y[i3];
        return Lanes::fromRawArray(z);
    }
};
