#include "engine/ParameterIds.h"
#include "engine/Processor.h"
#include "engine/steps/FastTanh.h"
#include "engine/steps/Oversampler.h"
#include "engine/steps/SaturationStep.h"
#include "support/SetParameter.h"
#include "support/TestSignals.h"
#include "support/VoicePreset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

// The whole plug-in's output on the benchmarks' voice input under an automation sweep of every
// parameter, against fingerprints recorded from the plug-in before its kernels were rewritten for
// speed. The rewrite must not change a single bit of it, except where the Analog curve's tanh is
// the fast one: then the output may move, but by less than -80 dB of its peak. They were recorded
// again when a change of order began to crossfade to the new order and Analog's tone shelves began
// to follow its fade every sub-block: the output moved from the sweep's first change of order on,
// and is again the same from the silence on; with no change of order or Analog it is unchanged.
namespace
{
constexpr double sampleRate = 48000.0;

struct Move
{
    double seconds;
    const char* id;
    float value;
};

// Jumps that each smoother then glides over and rests after, slope changes that blend the low-cut
// stages in and out, every order, the isolate switch, and moves while the input is silent.
const Move moves[] = {
    {0.30, ParameterIds::lowCutFrequency, 200.0f},
    {0.30, ParameterIds::bellGain, -5.0f},
    {0.30, ParameterIds::highShelfGain, -4.0f},
    {0.40, ParameterIds::lowCutSlope, 2.0f},
    {0.50, ParameterIds::lowCutSlope, 0.0f},
    {0.55, ParameterIds::bellFrequency, 400.0f},
    {0.55, ParameterIds::bellQ, 2.5f},
    {0.55, ParameterIds::highShelfFrequency, 15000.0f},
    {0.60, ParameterIds::compressorThreshold, -36.0f},
    {0.60, ParameterIds::compressorOutputGain, 12.0f},
    {0.70, ParameterIds::dspOrderSelector, 0.0f},
    {0.75, ParameterIds::isolateDeEssed, 1.0f},
    {0.80, ParameterIds::dspOrderSelector, 1.0f},
    {0.85, ParameterIds::isolateDeEssed, 0.0f},
    {0.90, ParameterIds::dspOrderSelector, 2.0f},
    {0.90, ParameterIds::deEsserLeftCrossover, 5500.0f},
    {0.90, ParameterIds::deEsserRightCrossover, 10000.0f},
    {0.90, ParameterIds::deEsserReduction, 0.28f},
    {1.00, ParameterIds::dspOrderSelector, 3.0f},
    {1.00, ParameterIds::outputLevel, 6.0f},
    {1.05, ParameterIds::outputLevel, -6.0f},
    {1.10, ParameterIds::dspOrderSelector, 4.0f},
    {1.15, ParameterIds::outputLevel, 0.0f},
    {1.20, ParameterIds::dspOrderSelector, 5.0f},
    {1.60, ParameterIds::lowCutSlope, 1.0f},
    {1.60, ParameterIds::compressorThreshold, 0.0f},
    {1.75, ParameterIds::bellGain, 0.0f},
    {1.75, ParameterIds::highShelfGain, 0.0f},
};

// Analog runs: on from the start, faded out and back in.
const Move analogMoves[] = {
    {1.30, ParameterIds::analogEnabled, 0.0f},
    {1.40, ParameterIds::analogEnabled, 1.0f},
};

constexpr double sweepStart = 1.2, sweepEnd = 1.55; // every continuous parameter moves every block
constexpr double silenceStart = 1.55, silenceEnd = 1.95;

void automate(AppState& state, double from, double to, bool analog)
{
    for (const auto& move : moves)
        if (move.seconds >= from && move.seconds < to)
            setParameter(state, move.id, move.value);
    if (analog)
        for (const auto& move : analogMoves)
            if (move.seconds >= from && move.seconds < to)
                setParameter(state, move.id, move.value);

    if (from < sweepStart || from >= sweepEnd)
        return;
    namespace id = ParameterIds;
    const float p = static_cast<float>((from - sweepStart) / (sweepEnd - sweepStart));
    const float wave = std::sin(juce::MathConstants<float>::twoPi * 3.0f * p);
    setParameter(state, id::lowCutFrequency, 20.0f + 230.0f * p);
    setParameter(state, id::bellFrequency, 150.0f * std::pow(5000.0f / 150.0f, p));
    setParameter(state, id::bellGain, 6.0f * wave);
    setParameter(state, id::bellQ, 0.1f + 2.9f * p);
    setParameter(state, id::highShelfFrequency, 20000.0f - 15000.0f * p);
    setParameter(state, id::highShelfGain, -6.0f + 12.0f * p);
    setParameter(state, id::compressorThreshold, -40.0f * p);
    setParameter(state, id::compressorOutputGain, 20.0f * wave);
    setParameter(state, id::deEsserLeftCrossover, 5000.0f + 4000.0f * p);
    setParameter(state, id::deEsserRightCrossover, 16000.0f - 7000.0f * p);
    setParameter(state, id::deEsserReduction, 0.01f + 0.27f * p);
    setParameter(state, id::outputLevel, 6.0f * wave);
}

// The voice on the left; on the right the same voice from elsewhere in the clip, quieter, so that
// the channels differ. Silent for a while, so that the filter steps' gates close and reopen.
juce::AudioBuffer<float> sweepInput()
{
    auto input = TestSignals::voiceInput(sampleRate);
    const int length = input.getNumSamples();
    for (int i = 0; i < length; ++i)
        input.setSample(1, i, 0.8f * input.getSample(0, (i + 7919) % length));
    const int silentFrom = static_cast<int>(silenceStart * sampleRate);
    input.clear(silentFrom, static_cast<int>(silenceEnd * sampleRate) - silentFrom);
    return input;
}

// The processor's own saturation step; the pipeline owns it and hands it out read-only.
SaturationStep& saturationStepOf(Processor& processor)
{
    for (const auto* step : processor.getPipeline().getSteps())
        if (const auto* saturation = dynamic_cast<const SaturationStep*>(step))
            return *const_cast<SaturationStep*>(saturation);
    throw std::logic_error("no saturation step");
}

// The output of as many whole blocks as fit in the input.
juce::AudioBuffer<float> render(int blockSize, bool analog, bool libraryTanh = false)
{
    Processor processor;
    auto& state = processor.getAppState();
    if (libraryTanh)
        saturationStepOf(processor).useLibraryTanh(true);
    setVoicePreset(state, analog);
    processor.prepareToPlay(sampleRate, blockSize);
    auto audio = sweepInput();
    const int length = audio.getNumSamples() / blockSize * blockSize;
    juce::MidiBuffer midi;
    for (int start = 0; start < length; start += blockSize)
    {
        automate(state, start / sampleRate, (start + blockSize) / sampleRate, analog);
        juce::AudioBuffer<float> block(audio.getArrayOfWritePointers(), 2, start, blockSize);
        processor.processBlock(block, midi);
    }
    audio.setSize(2, length, true);
    return audio;
}

// 64-bit FNV-1a over the bit patterns of the samples, frame by frame, left before right.
std::uint64_t fingerprint(const juce::AudioBuffer<float>& audio)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        {
            const float sample = audio.getSample(ch, i);
            std::uint32_t bits = 0;
            std::memcpy(&bits, &sample, sizeof bits);
            for (int byte = 0; byte < 4; ++byte)
            {
                hash ^= (bits >> (8 * byte)) & 0xffu;
                hash *= 1099511628211ull;
            }
        }
    return hash;
}

// A few left-channel samples, to see at a glance how far a changed output is off.
constexpr int probeFrames[] = {3000, 20000, 50000, 70000, 94000};

struct Reference
{
    int blockSize;
    bool analog;
    std::uint64_t fingerprint;
    float probes[std::size(probeFrames)];
};

const Reference references[] = {
    {64,
     false,
     0xfe3aad1cf65b68eeull,
     {0.141155988f, 0.127596378f, -0.0320244804f, -0.442256361f, 0.0469302051f}},
    {256,
     false,
     0x86f1c15b9479adfcull,
     {0.141155988f, 0.127596378f, -0.0320237689f, -0.380087525f, 0.0286329538f}},
    {1024,
     false,
     0x81fc336b3248967dull,
     {0.141155988f, 0.0881346017f, -0.0320204534f, -0.178260341f, 0.00543290609f}},
    {64,
     true,
     0x749dba6143fb0b64ull,
     {0.166446149f, 0.162726f, -0.0497656204f, -0.513314843f, 0.0545976013f}},
    {256,
     true,
     0xedb3f62ddb58b403ull,
     {0.166446149f, 0.162729248f, -0.0497523583f, -0.442247689f, 0.0333295763f}},
    {1024,
     true,
     0xf29e6b8c4553697full,
     {0.166446149f, 0.115753695f, -0.0497122556f, -0.208546668f, 0.00630579935f}},
};

// The line to put in the table above when an output is meant to change.
std::string describe(const juce::AudioBuffer<float>& audio)
{
    char text[64];
    std::snprintf(text, sizeof text, "0x%016llxull, {", static_cast<unsigned long long>(fingerprint(audio)));
    std::string line = text;
    for (const int frame : probeFrames)
    {
        std::snprintf(text, sizeof text, "%.9gf, ", static_cast<double>(audio.getSample(0, frame)));
        line += text;
    }
    return line.substr(0, line.size() - 2) + "}";
}
} // namespace

TEST(OutputReference, UnchangedBitForBit)
{
    for (const auto& reference : references)
    {
        SCOPED_TRACE(testing::Message()
                     << "block " << reference.blockSize << ", Analog " << (reference.analog ? "on" : "off"));
        const auto output = render(reference.blockSize, reference.analog, reference.analog);
        EXPECT_EQ(fingerprint(output), reference.fingerprint) << "now " << describe(output);
        for (size_t i = 0; i < std::size(probeFrames); ++i)
            EXPECT_EQ(output.getSample(0, probeFrames[i]), reference.probes[i]) << "frame " << probeFrames[i];
    }
}

// A last-bit change anywhere before the Analog stage's 70 Hz tone shelf grows, through the shelf's
// own float rounding, to some 1e-4 at the loudest stretch of the sweep (peaks near 3): that is how
// far apart any two ways of computing the curve end up, the fast tanh's 3.6e-7 included. So the
// bound is -80 dB of the output's peak, which is 1e-4 at full scale.
TEST(OutputReference, FastTanhStaysBelowMinus80DbOfThePeak)
{
    for (const int blockSize : {64, 256, 1024})
    {
        SCOPED_TRACE(testing::Message() << "block " << blockSize);
        const auto exact = render(blockSize, true, true);
        const auto fast = render(blockSize, true, false);
        float peak = 0.0f, largestDifference = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < exact.getNumSamples(); ++i)
            {
                peak = std::max(peak, std::abs(exact.getSample(ch, i)));
                largestDifference =
                    std::max(largestDifference, std::abs(fast.getSample(ch, i) - exact.getSample(ch, i)));
            }
        EXPECT_GT(largestDifference, 0.0f); // the fast curve really ran
        EXPECT_LE(largestDifference, 1e-4f * std::max(1.0f, peak)) << "peak " << peak;
    }
}
