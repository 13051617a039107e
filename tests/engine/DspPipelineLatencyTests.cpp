/*
 * Checks that the latency a pipeline reports equals the sum of what its reporting steps say, and
 * that the analog switch changes the sound as intended. For the first, the de-esser and saturation
 * steps are prepared alone on the same AppState and stream, and their total is compared with a
 * separate pipeline's callback and with what the processor tells the host. For the second, sines
 * are rendered with the switch off and on, and the levels of the fundamental and third harmonic
 * are compared.
 */
#include "engine/ParameterIds.h"
#include "engine/Processor.h"
#include "engine/steps/DeEsserStep5.h"
#include "engine/steps/SaturationStep.h"
#include "support/SetParameter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Stream
{
    double rate;
    int blockSize;
    bool analog;
};

// What the two reporting steps, prepared on their own for the same stream, say their latency is.
int latencyTheStepsReport(AppState& state, const Stream& s)
{
    // The starting values differ on purpose. A de-esser that reports nothing counts as no delay,
    // while a saturation step that stays silent leaves -1 and fails the check below. Both are
    // declared before the steps, whose callbacks write to them by reference.
    int deEsser = 0, saturation = -1;
    DeEsserStep5 deEsserStep(state, [&](int n) { deEsser = n; });
    SaturationStep saturationStep(state.parameters, [&](int n) { saturation = n; });
    const juce::dsp::ProcessSpec spec{s.rate, static_cast<juce::uint32>(s.blockSize), 2};
    deEsserStep.prepare(spec);
    saturationStep.prepare(spec);
    EXPECT_GT(saturation, 0) << "the saturation step reports its oversampler";
    return deEsser + saturation;
}
} // namespace

TEST(DspPipelineLatency, TotalFollowsTheSaturationLatencyWhateverTheSwitch)
{
    Processor processor;
    auto& state = processor.getAppState();
    std::vector<int> reports;
    // The processor's own callback only tells the host; a second pipeline shows every report.
    DspPipeline pipeline(state, [&](int n) { reports.push_back(n); });

    for (const auto& s : {Stream{44100.0, 512, false}, Stream{44100.0, 512, true}, Stream{48000.0, 16, true},
                          Stream{96000.0, 2048, false}, Stream{44100.0, 3, false}})
    {
        SCOPED_TRACE(testing::Message()
                     << s.rate << " Hz, blocks of " << s.blockSize << ", analog " << s.analog);
        // Must come before both the lone steps and the pipeline are prepared, as they read the
        // same state.
        setParameter(state, ParameterIds::analogEnabled, s.analog ? 1.0f : 0.0f);
        const int expected = latencyTheStepsReport(state, s);

        reports.clear();
        pipeline.prepare(s.rate, s.blockSize, 2);
        // Comparing the whole vector also fails on an extra report, even one with the right value.
        EXPECT_EQ(reports, std::vector<int>{expected}) << "the total alone, at the end of prepare";
        EXPECT_EQ(pipeline.getLastReportedLatency(), expected);

        processor.prepareToPlay(s.rate, s.blockSize);
        EXPECT_EQ(processor.getLatencySamples(), expected) << "the host is told the same total";
    }
}

TEST(DspPipelineAnalog, LiftsQuietAndBendsLoudSines)
{
    struct Case
    {
        float amplitude;
        double minLiftDb, maxLiftDb;
        double minThirdHarmonicDb;
    };
    constexpr double rate = 44100.0;
    // A block of 441 samples holds exactly 10 cycles of 1 kHz at this rate. The 20 blocks kept for
    // measuring therefore hold 200 whole cycles of the fundamental and 600 of the third harmonic.
    constexpr int blockSize = 441, blocks = 40;
    // The quiet sine must gain between 1.65 and 1.85 dB, a factor of roughly 1.21 to 1.24. Its
    // harmonic limit of -200 dB is the conversion's floor, so it asks for little more than a
    // non-zero value.
    for (const auto& c : {Case{0.01f, 1.65, 1.85, -200.0}, Case{1.0f, -1.0, 1.0, -35.0}})
    {
        SCOPED_TRACE(testing::Message() << "amplitude " << c.amplitude);
        double fundamental[2] = {}, third[2] = {};
        // The bool doubles as the array index below: 0 holds the result with analog off, 1 with it
        // on. Each pass builds a new processor, so no filter or envelope state carries over.
        for (const bool analog : {false, true})
        {
            Processor processor;
            setParameter(processor.getAppState(), ParameterIds::analogEnabled, analog ? 1.0f : 0.0f);
            processor.prepareToPlay(rate, blockSize);
            juce::AudioBuffer<float> buffer(2, blockSize);
            juce::MidiBuffer midi;
            std::vector<float> out;
            for (int block = 0; block < blocks; ++block)
            {
                // The running offset keeps the sine's phase continuous from one block to the next.
                TestSignals::fillSine(buffer, 1000.0, rate, c.amplitude, block * blockSize);
                processor.processBlock(buffer, midi);
                // The first half of the run, 0.2 s, is dropped so that only the settled output is
                // measured.
                if (block >= blocks / 2)
                    out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + blockSize);
            }
            const int n = static_cast<int>(out.size());
            fundamental[analog] = TestSignals::toneAmplitude(out.data(), n, 1000.0, rate);
            third[analog] = TestSignals::toneAmplitude(out.data(), n, 3000.0, rate);
        }
        // Full scale sits where the curve has bent back to unity: no lift, but strong harmonics.
        const double liftDb = juce::Decibels::gainToDecibels(fundamental[1] / fundamental[0]);
        // The lift is relative to the render with analog off, so a gain common to both renders
        // cancels out.
        EXPECT_GT(liftDb, c.minLiftDb);
        EXPECT_LT(liftDb, c.maxLiftDb);
        EXPECT_LT(juce::Decibels::gainToDecibels(third[0] / fundamental[0], -200.0), -60.0)
            << "off stays clean";
        EXPECT_GT(juce::Decibels::gainToDecibels(third[1] / fundamental[1], -200.0), c.minThirdHarmonicDb);
    }
}
