/*
 * Plays a sine through one processor in phases and expects no allocation while blocks are
 * processed. Each phase first changes parameters, then starts a counter and runs full, short and
 * bypassed blocks. The processor and the sine's position carry over, so a phase starts from
 * whatever the one before left running.
 */
#include "engine/ParameterIds.h"
#include "engine/Processor.h"
#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// The audio road must not allocate, also while the Analog switch fades, the compressor works and
// its threshold and make-up glide.
TEST(ProcessorAllocation, AudioRoadAllocatesNothingWhileFadingAndCompressing)
{
    using Settings = std::vector<std::pair<const char*, float>>;
    // Settings add to those of earlier phases: the third sets only the switch and so keeps the -5
    // dB threshold.
    struct Phase
    {
        const char* name;
        Settings settings;
    };
    const std::vector<Phase> phases{
        {"analog fades in, compressor engages",
         {{ParameterIds::analogEnabled, 1.0f},
          {ParameterIds::compressorThreshold, -30.0f},
          {ParameterIds::compressorOutputGain, 12.0f},
          {ParameterIds::outputLevel, -3.0f}}},
        {"analog fades out, threshold and make-up glide back",
         {{ParameterIds::analogEnabled, 0.0f},
          {ParameterIds::compressorThreshold, -5.0f},
          {ParameterIds::compressorOutputGain, -6.0f}}},
        {"analog fades in again mid-way", {{ParameterIds::analogEnabled, 1.0f}}},
    };

    Processor processor;
    processor.prepareToPlay(44100.0, 512);
    juce::AudioBuffer<float> fullBlock(2, 512), shortBlock(2, 100);
    juce::MidiBuffer midi;
    juce::int64 position = 0;
    // Moving the position on by each buffer's length keeps the sine's timeline going across block
    // sizes: four full blocks bring it to 2048.
    const auto runBlocks = [&](int count, juce::AudioBuffer<float>& buffer)
    {
        for (int block = 0; block < count; ++block)
        {
            TestSignals::fillSine(buffer, 330.0, 44100.0, 0.9f, position);
            position += buffer.getNumSamples();
            processor.processBlock(buffer, midi);
        }
    };
    runBlocks(4, fullBlock);

    for (const auto& phase : phases)
    {
        SCOPED_TRACE(phase.name);
        for (const auto& [id, value] : phase.settings)
            TestSignals::setParameter(processor.getAppState(), id, value);

        // Built only after the trace and the parameter changes, whose own allocations must not
        // count.
        const AllocationCounter counter;
        runBlocks(3, fullBlock);
        runBlocks(5, shortBlock); // shorter host blocks too
        processor.processBlockBypassed(fullBlock, midi);
        runBlocks(2, fullBlock);
        EXPECT_EQ(counter.count(), 0u);
    }
    // Guards against an empty pass: a compressor that stayed idle would not have put its working
    // path to the test.
    EXPECT_LT(processor.getAppState().compressorMonitor->getTargetValue(), 1.0f) << "the compressor worked";
}
