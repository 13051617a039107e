#include "engine/steps/Biquad.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

// JUCE's IIR filter, one per channel on a shared coefficient set, is the reference: same bits for
// any channel count, one section or two in series, across coefficient changes between calls, and
// with memories small enough to be snapped to zero at the end of a call.
TEST(Biquad, GivesJucesIirFilterBitForBit)
{
    using Maker = juce::dsp::IIR::ArrayCoefficients<float>;
    using Reference =
        juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;
    const std::array<float, 6> settings[] = {Maker::makePeakFilter(48000.0, 2500.0f, 1.0f, 1.4f),
                                             Maker::makeLowShelf(48000.0, 70.0f, 0.707f, 0.892f),
                                             Maker::makeHighShelf(48000.0, 11500.0f, 0.67f, 0.864f)};
    for (const int channels : {1, 2, 3})
    {
        SCOPED_TRACE(testing::Message() << channels << " channels");
        Reference referenceFirst, referenceSecond;
        Biquad first, second;
        for (auto* reference : {&referenceFirst, &referenceSecond})
            reference->prepare({48000.0, 256, static_cast<juce::uint32>(channels)});
        first.prepare(channels);
        second.prepare(channels);

        juce::Random random(4);
        int mismatches = 0;
        for (int b = 0; b < 60; ++b)
        {
            *referenceFirst.state = settings[(b / 10) % 3];
            *referenceSecond.state = settings[(b / 10 + 1) % 3];
            first.setCoefficients(*referenceFirst.state);
            second.setCoefficients(*referenceSecond.state);
            juce::AudioBuffer<float> ours(channels, b % 2 == 0 ? 256 : 31);
            const float level = b < 40 ? 0.7f : 1.0e-9f;
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < ours.getNumSamples(); ++i)
                    ours.setSample(ch, i, level * (2.0f * random.nextFloat() - 1.0f));
            juce::AudioBuffer<float> theirs(ours);

            // In two calls, each once alone and once in series with the other.
            const int split = ours.getNumSamples() / 2;
            for (const auto& [start, length] :
                 {std::pair{0, split}, std::pair{split, ours.getNumSamples() - split}})
            {
                if (b % 2 == 0)
                {
                    first.process(ours, start, length);
                    second.process(ours, start, length);
                }
                else
                    Biquad::processInSeries(first, second, ours, start, length);
                auto slice = juce::dsp::AudioBlock<float>(theirs).getSubBlock(static_cast<size_t>(start),
                                                                              static_cast<size_t>(length));
                referenceFirst.process(juce::dsp::ProcessContextReplacing<float>(slice));
                referenceSecond.process(juce::dsp::ProcessContextReplacing<float>(slice));
            }
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < ours.getNumSamples(); ++i)
                    mismatches +=
                        TestSignals::sameBits(ours.getSample(ch, i), theirs.getSample(ch, i)) ? 0 : 1;
        }
        EXPECT_EQ(mismatches, 0);
    }
}
