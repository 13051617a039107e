/*
 * Drives HighShelfStep directly through raw parameters, once for its frequency response and once
 * for the cost of gliding. The response test prepares the step again for each row, so a tone is
 * measured at settled settings; the glide test prepares once and reads the count of coefficient
 * updates before and after a change.
 */
#include "engine/ParameterIds.h"
#include "engine/Processor.h"
#include "engine/steps/HighShelfStep.h"
#include "support/RawParameters.h"
#include "support/ToneResponse.h"

#include <gtest/gtest.h>

TEST(HighShelfStep, MeasuredGainShelvesAboveTheFrequencyAndNotBelow)
{
    Processor processor;
    AppState& state = processor.getAppState();
    HighShelfStep step{state};
    const struct
    {
        // At the shelf frequency itself the gain is half the shelf's in decibels: 3 of 6 dB at 6
        // kHz.
        float frequency, gainDb;
        double probe, expectedDb, tolerance;
    } rows[] = {
        {6000.0f, 6.0f, 20000.0, 6.0, 0.3},  {6000.0f, 6.0f, 60.0, 0.0, 0.05},
        {6000.0f, 6.0f, 6000.0, 3.0, 0.1},   {5000.0f, -6.0f, 20000.0, -6.0, 0.3},
        {20000.0f, -6.0f, 200.0, 0.0, 0.05}, {6000.0f, 0.0f, 10000.0, 0.0, 1e-4},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message()
                     << row.gainDb << " dB from " << row.frequency << " Hz at " << row.probe);
        setRawParameter(state, ParameterIds::highShelfFrequency, row.frequency);
        setRawParameter(state, ParameterIds::highShelfGain, row.gainDb);
        step.prepare(stereoSpec(48000.0));
        const double measured = measureToneGainDb(
            [&step](juce::AudioBuffer<float>& b) { step.processInPlace(b); }, 48000.0, row.probe);
        EXPECT_NEAR(measured, row.expectedDb, row.tolerance);
    }
}

TEST(HighShelfStep, GlidesOnlyWhileAParameterRamps)
{
    Processor processor;
    AppState& state = processor.getAppState();
    HighShelfStep step{state};
    step.prepare(stereoSpec(48000.0, 512));
    juce::AudioBuffer<float> block(2, 512);
    const auto run = [&](int blocks)
    {
        for (int i = 0; i < blocks; ++i)
        {
            block.clear();
            // A nonzero sample in every block keeps the input from counting as silence.
            block.setSample(1, 7, 0.5f);
            step.processInPlace(block);
        }
    };
    run(10);
    EXPECT_EQ(step.getCoefficientUpdates(), 0);
    // 2400 samples of ramp at 48 kHz: 75 sub-blocks of 32.
    setRawParameter(state, ParameterIds::highShelfGain, -3.0f);
    // Ten blocks are 5120 samples, well past the 2400 of the ramp, so the count also shows that
    // updates stop when it ends.
    run(10);
    EXPECT_EQ(step.getCoefficientUpdates(), 75);
}
