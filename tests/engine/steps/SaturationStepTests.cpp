#include "engine/ParameterIds.h"
#include "engine/Processor.h"
#include "engine/steps/SaturationStep.h"
#include "engine/steps/StepConventions.h"
#include "support/SetParameter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace
{
using Coefficients = juce::dsp::IIR::Coefficients<float>;

class SaturationStepTest : public testing::Test
{
protected:
    void setAnalog(bool on) { setParameter(state, ParameterIds::analogEnabled, on ? 1.0f : 0.0f); }

    void prepare(double rate, int blockSize, SaturationStep& target)
    {
        sampleRate = rate;
        target.prepare({rate, static_cast<juce::uint32>(blockSize), 2});
    }

    // A low tone for the low shelf and a high one for the high shelf, continuing across blocks.
    void processTones(SaturationStep& target, juce::AudioBuffer<float>& buffer, juce::int64& position)
    {
        juce::AudioBuffer<float> high(2, buffer.getNumSamples());
        TestSignals::fillSine(buffer, 40.0, sampleRate, 0.3f, position);
        TestSignals::fillSine(high, 15000.0, sampleRate, 0.3f, position);
        for (int ch = 0; ch < 2; ++ch)
            buffer.addFrom(ch, 0, high, ch, 0, buffer.getNumSamples());
        position += buffer.getNumSamples();
        target.processInPlace(buffer);
    }

    Processor processor;
    AppState& state = processor.getAppState();
    std::optional<int> reported;
    SaturationStep step{state.parameters, [this](int samples) { reported = samples; }};
    double sampleRate = 44100.0;
};

bool sameCoefficients(const Coefficients& a, const Coefficients& b)
{
    return a.coefficients == b.coefficients;
}

Coefficients lowShelfFor(double rate, float amount)
{
    return *Coefficients::makeLowShelf(rate, SaturationStep::lowToneFrequency, SaturationStep::lowToneQ,
                                       (SaturationStep::lowToneGain - 1.0f) * amount + 1.0f);
}

Coefficients highShelfFor(double rate, float amount)
{
    return *Coefficients::makeHighShelf(rate, SaturationStep::highToneFrequency, SaturationStep::highToneQ,
                                        (SaturationStep::highToneGain - 1.0f) * amount + 1.0f);
}
} // namespace

TEST_F(SaturationStepTest, CurveBendsOverAndIsOdd)
{
    struct Case
    {
        float in, out;
    };
    for (const auto& c :
         {Case{0.1f, 0.121523f}, Case{0.5f, 0.559708f}, Case{1.0f, 0.957086f}, Case{2.0f, 1.494215f}})
    {
        EXPECT_NEAR(step.saturate(c.in, 0.4f), c.out, 1e-6f) << c.in;
        EXPECT_EQ(step.saturate(-c.in, 0.4f), -step.saturate(c.in, 0.4f)) << c.in;
    }
    for (const float x : {0.0f, 1e-6f, -0.3f, 0.9f, -1.0f, 3.0f, -40.0f})
        EXPECT_EQ(step.saturate(x, 0.0f), x) << x;
}

// The step runs the curve four samples at a time through FastTanh: it stays within the tanh's own
// bound of the library curve (scaled by the curve's gain on it, under 0.5), plus a rounding of the
// largest term for big samples; with the library tanh chosen it is the library curve exactly.
TEST_F(SaturationStepTest, FastCurveStaysWithinTheTanhBoundOfTheLibraryCurve)
{
    const struct
    {
        float amount, largestSample, tolerance;
    } rows[] = {{0.4f, 1.0f, 2.0e-7f}, {0.4f, 4.0f, 5.0e-7f}, {0.05f, 4.0f, 5.0e-7f}, {0.4f, 40.0f, 4.0e-6f}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "amount " << row.amount << ", up to " << row.largestSample);
        float largest = 0.0f;
        for (int i = -20000; i <= 20000; i += 4)
        {
            float x[4], fast[4];
            for (int k = 0; k < 4; ++k)
                x[k] = row.largestSample * static_cast<float>(i + k) / 20000.0f;
            const auto b = SimdLanes::Lanes::expand(row.amount);
            step.saturate(SimdLanes::of(x[0], x[1], x[2], x[3]), b).copyToRawArray(fast);
            for (int k = 0; k < 4; ++k)
                largest = std::max(largest, std::abs(fast[k] - step.saturate(x[k], row.amount)));
        }
        EXPECT_LE(largest, row.tolerance);
    }

    step.useLibraryTanh(true);
    float exact[4];
    step.saturate(SimdLanes::of(-1.5f, 0.25f, 0.7f, 3.0f), SimdLanes::of(0.4f, 0.4f, 0.1f, 0.0f))
        .copyToRawArray(exact);
    EXPECT_EQ(exact[0], step.saturate(-1.5f, 0.4f));
    EXPECT_EQ(exact[1], step.saturate(0.25f, 0.4f));
    EXPECT_EQ(exact[2], step.saturate(0.7f, 0.1f));
    EXPECT_EQ(exact[3], 3.0f);
}

TEST_F(SaturationStepTest, ToneShelvesMatchTheAllocatingMakers)
{
    for (const double rate : {44100.0, 48000.0, 88200.0, 96000.0, 192000.0})
    {
        prepare(rate, 256, step);
        for (const float amount : {0.0f, 0.013f, 0.2f, 0.3999f, 0.4f})
        {
            SCOPED_TRACE(testing::Message() << rate << " Hz, amount " << amount);
            step.updateToneFilters(amount);
            EXPECT_TRUE(sameCoefficients(step.getLowToneCoefficients(), lowShelfFor(rate, amount)));
            EXPECT_TRUE(sameCoefficients(step.getHighToneCoefficients(), highShelfFor(rate, amount)));
        }
    }
    // At the full amount the shelves settle near 0.892 below and 0.864 above (single-precision
    // coefficients blur the far ends a little).
    for (const double rate : {44100.0, 48000.0})
    {
        prepare(rate, 256, step);
        step.updateToneFilters(0.4f);
        EXPECT_NEAR(step.getLowToneCoefficients().getMagnitudeForFrequency(0.0, rate), 0.892, 5e-3) << rate;
        EXPECT_NEAR(step.getHighToneCoefficients().getMagnitudeForFrequency(rate / 2, rate), 0.864, 5e-3)
            << rate;
    }
}

TEST_F(SaturationStepTest, FadeCountsOversampledSamplesAndMovesTheShelvesEverySubBlock)
{
    struct Case
    {
        double rate;
        int blockSize;
        int rampSamples;
    };
    for (const auto& c : {Case{44100.0, 512, 8820}, Case{48000.0, 480, 9600}, Case{44100.0, 64, 8820}})
    {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, blocks of " << c.blockSize);
        setAnalog(false);
        prepare(c.rate, c.blockSize, step);
        juce::AudioBuffer<float> buffer(2, c.blockSize);
        juce::int64 position = 0;
        const int perBlock = 4 * c.blockSize;
        const auto expectShelvesAt = [&](float amount)
        {
            EXPECT_TRUE(sameCoefficients(step.getLowToneCoefficients(), lowShelfFor(c.rate, amount)));
            EXPECT_TRUE(sameCoefficients(step.getHighToneCoefficients(), highShelfFor(c.rate, amount)));
        };

        setAnalog(true);
        int block = 1;
        for (; block * perBlock < c.rampSamples + 2 * perBlock; ++block)
        {
            processTones(step, buffer, position);
            const float expected =
                0.4f * static_cast<float>(juce::jmin(block * perBlock, c.rampSamples)) / c.rampSamples;
            ASSERT_NEAR(step.getAmount(), expected, 1e-4f) << "block " << block;
            expectShelvesAt(step.getAmount());
        }
        EXPECT_EQ(step.getAmount(), 0.4f);

        setAnalog(false);
        for (block = 1; block * perBlock < c.rampSamples + 2 * perBlock; ++block)
        {
            processTones(step, buffer, position);
            const float expected =
                0.4f * static_cast<float>(juce::jmax(c.rampSamples - block * perBlock, 0)) / c.rampSamples;
            ASSERT_NEAR(step.getAmount(), expected, 1e-4f) << "block " << block;
            if (step.getAmount() > 0.0f)
                expectShelvesAt(step.getAmount());
        }
        EXPECT_EQ(step.getAmount(), 0.0f);
        // The shelves stopped at the last sub-block before 0, all but flat, not at the end of the
        // block before.
        const float subBlockFall =
            0.4f * 4.0f * StepConventions::subBlockSize / static_cast<float>(c.rampSamples);
        const auto lowEnd = [&](const Coefficients& shelf)
        { return shelf.getMagnitudeForFrequency(20.0, c.rate); };
        EXPECT_GE(lowEnd(step.getLowToneCoefficients()), lowEnd(lowShelfFor(c.rate, subBlockFall)) - 1e-6);
    }
}

TEST_F(SaturationStepTest, TurningBackMidFadeStartsAFullLengthFadeFromThePresentAmount)
{
    setAnalog(false);
    prepare(44100.0, 512, step);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::int64 position = 0;
    setAnalog(true);
    processTones(step, buffer, position);
    const float reached = step.getAmount();
    ASSERT_NEAR(reached, 0.4f * 2048.0f / 8820.0f, 1e-4f);

    setAnalog(false);
    for (int block = 1; block <= 5; ++block)
    {
        processTones(step, buffer, position);
        ASSERT_NEAR(step.getAmount(), reached * juce::jmax(0.0f, 1.0f - block * 2048.0f / 8820.0f), 1e-4f)
            << "block " << block;
    }
}

TEST_F(SaturationStepTest, ShelvesDoNotRunOnceFadedOut)
{
    // A step that was never switched on is the reference: once the oversampler has forgotten the
    // saturated past, a faded-out step must sound exactly like it, stale shelves and all.
    Processor otherProcessor;
    SaturationStep reference(otherProcessor.getAppState().parameters, {});
    const int blockSize = 512;
    setAnalog(false);
    prepare(44100.0, blockSize, reference);
    prepare(44100.0, blockSize, step);

    juce::AudioBuffer<float> buffer(2, blockSize), referenceBuffer(2, blockSize);
    juce::int64 position = 0, referencePosition = 0;
    float maxDifference = 0.0f;
    for (int block = 0; block < 60; ++block)
    {
        if (block == 2)
            setAnalog(true);
        if (block == 10)
            setAnalog(false);
        processTones(step, buffer, position);
        processTones(reference, referenceBuffer, referencePosition);
        if (block >= 40)
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    maxDifference = juce::jmax(
                        maxDifference, std::abs(buffer.getSample(ch, i) - referenceBuffer.getSample(ch, i)));
    }
    EXPECT_LT(maxDifference, 1e-5f);
}

TEST_F(SaturationStepTest, PreparingSwitchedOnStartsAtTheFullAmount)
{
    setAnalog(true);
    prepare(44100.0, 512, step);
    EXPECT_EQ(step.getAmount(), 0.4f);
    EXPECT_TRUE(sameCoefficients(step.getLowToneCoefficients(), lowShelfFor(44100.0, 0.4f)));

    juce::AudioBuffer<float> buffer(2, 512);
    TestSignals::fillSine(buffer, 1000.0, 44100.0, 0.01f);
    step.processInPlace(buffer);
    EXPECT_EQ(step.getAmount(), 0.4f);
    // Already the first block carries the full small-signal lift of about +1.75 dB.
    const int tail = 441;
    const double lift =
        TestSignals::toneAmplitude(buffer.getReadPointer(0, 512 - tail), tail, 1000.0, 44100.0) / 0.01;
    EXPECT_NEAR(juce::Decibels::gainToDecibels(lift), 1.75, 0.1);
}

TEST_F(SaturationStepTest, ReportsTheOversamplersWholeLatencyWhateverTheSwitch)
{
    juce::dsp::Oversampling<float> likeTheStep(
        2, 2, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
    likeTheStep.initProcessing(512);
    const float expected = likeTheStep.getLatencyInSamples();
    ASSERT_EQ(expected, std::floor(expected));
    ASSERT_GT(expected, 0.0f);

    struct Case
    {
        double rate;
        int blockSize;
        bool analog;
    };
    for (const auto& c : {Case{44100.0, 512, false}, Case{44100.0, 512, true}, Case{48000.0, 64, true},
                          Case{96000.0, 2048, false}})
    {
        SCOPED_TRACE(testing::Message()
                     << c.rate << " Hz, blocks of " << c.blockSize << ", analog " << c.analog);
        setAnalog(c.analog);
        reported.reset();
        prepare(c.rate, c.blockSize, step);
        ASSERT_TRUE(reported.has_value());
        EXPECT_EQ(*reported, static_cast<int>(expected));
    }
}

TEST_F(SaturationStepTest, SwitchedOffDelaysByTheReportedLatency)
{
    setAnalog(false);
    prepare(44100.0, 256, step);
    ASSERT_TRUE(reported.has_value());
    const int latency = *reported;

    std::vector<float> in, out;
    juce::AudioBuffer<float> buffer(2, 256);
    for (int block = 0; block < 40; ++block)
    {
        TestSignals::fillSine(buffer, 100.0, 44100.0, 0.5f, block * 256);
        in.insert(in.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + 256);
        step.processInPlace(buffer);
        out.insert(out.end(), buffer.getReadPointer(1), buffer.getReadPointer(1) + 256);
    }
    float worst = 0.0f;
    for (size_t i = 4096; i < out.size(); ++i)
        worst = juce::jmax(worst, std::abs(out[i] - in[i - static_cast<size_t>(latency)]));
    EXPECT_LT(worst, 1e-3f);
}
