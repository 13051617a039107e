/*
 * Runs the equaliser parameters through the complete Processor instead of through single steps.
 * One test sets them, prepares the processor and measures tone gains for six values of the order
 * selector; the other keeps retargeting them between blocks and counts heap allocations inside
 * processBlock. Both reach the parameters by id through the helper below, which takes the
 * host-notifying, normalised route.
 */
#include "engine/ParameterIds.h"
#include "engine/Processor.h"
#include "support/AllocationCounter.h"
#include "support/ToneResponse.h"

#include <gtest/gtest.h>

namespace
{
void setParameter(Processor& processor, const char* id, float value)
{
    // The host route works in 0 to 1, so the value in plain units is first converted through the
    // parameter's own range.
    auto* parameter = processor.getAppState().parameters.getParameter(id);
    parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
}

double processorGainDb(Processor& processor, double frequency)
{
    juce::MidiBuffer midi;
    return measureToneGainDb([&](juce::AudioBuffer<float>& b) { processor.processBlock(b, midi); }, 48000.0,
                             frequency);
}
} // namespace

TEST(EqGroupInPipeline, ShapesTheSignalInEveryOrder)
{
    for (int order = 0; order < 6; ++order)
    {
        SCOPED_TRACE(order);
        Processor processor;
        setParameter(processor, ParameterIds::dspOrderSelector, static_cast<float>(order));
        setParameter(processor, ParameterIds::lowCutFrequency, 250.0f);
        setParameter(processor, ParameterIds::lowCutSlope, 2.0f);
        setParameter(processor, ParameterIds::bellGain, 6.0f);
        setParameter(processor, ParameterIds::highShelfGain, -6.0f);
        processor.prepareToPlay(48000.0, 512);
        // The bell and shelf frequencies stay at their defaults, so the 2 kHz and 20 kHz figures
        // hold only while those defaults do. 60 Hz lies about two octaves under the 250 Hz corner,
        // far down the slope.
        EXPECT_NEAR(processorGainDb(processor, 2000.0), 6.0, 0.5);
        EXPECT_NEAR(processorGainDb(processor, 20000.0), -6.0, 0.5);
        EXPECT_LT(processorGainDb(processor, 60.0), -40.0);
    }
}

// Every EQ parameter keeps gliding while blocks run; the audio road must not touch the heap.
TEST(EqGroupInPipeline, GlidingParametersAllocateNothing)
{
    Processor processor;
    processor.prepareToPlay(48000.0, 256);
    juce::AudioBuffer<float> block(2, 256);
    juce::MidiBuffer midi;

    const struct
    {
        const char* id;
        float a, b;
    } moves[] = {
        {ParameterIds::lowCutFrequency, 30.0f, 240.0f},
        {ParameterIds::lowCutSlope, 0.0f, 2.0f},
        {ParameterIds::bellFrequency, 300.0f, 4000.0f},
        {ParameterIds::bellGain, -6.0f, 6.0f},
        {ParameterIds::bellQ, 0.3f, 2.5f},
        {ParameterIds::highShelfFrequency, 5000.0f, 15000.0f},
        {ParameterIds::highShelfGain, 6.0f, -6.0f},
    };
    std::size_t allocations = 0;
    for (int n = 0; n < 400; ++n)
    {
        if (n % 5 == 0) // a new target every 1280 samples, before the last ramp has finished
            for (const auto& move : moves)
                setParameter(processor, move.id, (n / 5) % 2 == 0 ? move.b : move.a);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block.getNumSamples(); ++i)
                block.setSample(ch, i, 0.3f * std::sin(0.05f * static_cast<float>(n * 256 + i)));
        // Constructed after the parameter changes and the sine fill, so allocations made by those
        // do not count against processBlock.
        AllocationCounter counter;
        processor.processBlock(block, midi);
        allocations += counter.count();
    }
    EXPECT_EQ(allocations, 0u);
}
