#include "engine/steps/Oversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace
{
using Lanes = SimdLanes::Lanes;

// The allpass coefficients of one 2x stage in the order JUCE's polyphase stage keeps them: the
// direct path's, then the delayed path's after its pure delay.
std::vector<float> stageCoefficients(float transitionWidth, float stopbandDb)
{
    auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod(
        transitionWidth, stopbandDb);
    std::vector<float> coefficients;
    for (int i = 0; i < structure.directPath.size(); ++i)
        coefficients.push_back(structure.directPath.getObjectPointer(i)->coefficients[0]);
    for (int i = 1; i < structure.delayedPath.size(); ++i)
        coefficients.push_back(structure.delayedPath.getObjectPointer(i)->coefficients[0]);
    return coefficients;
}

// JUCE runs the first (count + 1) / 2 coefficients on the direct path and the rest on the delayed
// one; lane by lane that is {direct, direct, delayed, delayed}, with a 0 where a path has no section.
template <int both, bool extraDirect>
std::array<Lanes, both + (extraDirect ? 1 : 0)> sectionLanes(const std::vector<float>& coefficients)
{
    constexpr size_t sections = both + (extraDirect ? 1 : 0);
    const size_t delayed = coefficients.size() / 2;
    const size_t direct = coefficients.size() - delayed;
    jassert(delayed == static_cast<size_t>(both) && direct == sections);
    std::array<Lanes, sections> lanes{};
    for (size_t n = 0; n < sections && n < direct; ++n)
    {
        const float d = coefficients[n];
        const float e = n < delayed ? coefficients[direct + n] : 0.0f;
        alignas(16) const float values[SimdLanes::size] = {d, d, e, e};
        lanes[n] = Lanes::fromRawArray(values);
    }
    return lanes;
}
} // namespace

const Oversampler::Design& Oversampler::design()
{
    static const Design made = []
    {
        // JUCE's settings for maximum quality: stage n has transition widths 0.10 and 0.12 (halved for
        // the first stage) and stopbands starting at -90 and -75 dB, 10 dB less deep for each stage.
        Design d;
        d.up0 = sectionLanes<3, true>(stageCoefficients(0.10f * 0.5f, -90.0f));
        d.down0 = sectionLanes<3, false>(stageCoefficients(0.12f * 0.5f, -75.0f));
        d.up1 = sectionLanes<2, true>(stageCoefficients(0.10f, -90.0f + 10.0f));
        d.down1 = sectionLanes<2, false>(stageCoefficients(0.12f, -75.0f + 10.0f));

        // The latency and its fractional part come from JUCE's own oversampler, made here once and
        // dropped: it is the framework's figure, and no instance keeps a copy just to report it.
        juce::dsp::Oversampling<float> reference(
            1, 2, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
        const float uncompensated = reference.getLatencyInSamples();
        reference.setUsingIntegerLatency(true);
        reference.initProcessing(1);
        d.latency = static_cast<int>(reference.getLatencyInSamples());

        // JUCE's fractional delay: a Thiran allpass of 0.618 to 1.618 samples, worked out as its
        // delay line does.
        float fractional = 1.0f - (uncompensated - std::floor(uncompensated));
        if (fractional == 1.0f)
            fractional = 0.0f;
        else if (fractional < 0.618f)
            fractional += 1.0f;
        d.hasFractionalDelay = fractional > 0.0f;
        const int whole = static_cast<int>(std::floor(fractional));
        float part = fractional - static_cast<float>(whole);
        if (part < 0.618f && whole >= 1)
            part++;
        d.delayAlpha = (1.0f - part) / (1.0f + part);
        return d;
    }();
    return made;
}

int Oversampler::getLatencyInSamples()
{
    return design().latency;
}

void Oversampler::prepare(int numChannels)
{
    design();
    pairs.assign(static_cast<size_t>((numChannels + 1) / 2), PairState{});
}

void Oversampler::reset()
{
    std::fill(pairs.begin(), pairs.end(), PairState{});
}

void Oversampler::finishBlock()
{
    const auto snap = [](auto& sections)
    {
        for (auto& memory : sections.memory)
            memory = SimdLanes::snapToZero(memory);
    };
    for (auto& pair : pairs)
    {
        snap(pair.up0);
        snap(pair.up1);
        snap(pair.down1);
        snap(pair.down0);
    }
}
