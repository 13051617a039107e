/*
 * Measures what the plug-in costs next to a chain of LV2 plug-ins doing a similar job. Both sides
 * are set up first, and the peers are checked for load errors and for really changing the audio.
 * Each iteration then copies the same input block to both and times the two calls separately. The
 * counters come from these wall-clock sums, not from the library's own timing.
 */
#include "bench/BenchSupport.h"
#include "bench/peers/PeerChain.h"

namespace
{
// Halcyra and the peer chain on the same blocks of the same input, timed call by call in the same
// loop so that both see the same machine load; the ratio is Halcyra's cost over the peers'.
void halcyraVersusPeers(benchmark::State& state)
{
    const double sampleRate = 48000.0;
    const int blockSize = static_cast<int>(state.range(0));
    const bool analog = state.range(1) != 0;
    PeerChain peers(sampleRate, blockSize);
    if (const auto error = peers.getError(); !error.empty())
    {
        state.SkipWithError(error.c_str());
        return;
    }
    Processor halcyra;
    BenchSupport::setVoicePreset(halcyra, analog);
    halcyra.prepareToPlay(sampleRate, blockSize);
    juce::MidiBuffer midi;
    const auto input = BenchSupport::voiceInput(sampleRate);

    juce::AudioBuffer<float> ours(2, blockSize), theirs(2, blockSize);
    // A peer that silently passed audio through would make the comparison meaningless.
    for (int warmUp = 0; warmUp < 8; ++warmUp)
    {
        for (int ch = 0; ch < 2; ++ch)
            theirs.copyFrom(ch, 0, input, ch, warmUp * blockSize, blockSize);
        peers.process(theirs);
    }
    float difference = 0.0f;
    // After the warm-up theirs still holds block 7, so it is compared with the input from 7 *
    // blockSize on, sample 1792 for blocks of 256.
    for (int i = 0; i < blockSize; ++i)
        difference =
            std::max(difference, std::abs(theirs.getSample(0, i) - input.getSample(0, 7 * blockSize + i)));
    if (!(difference > 1e-4f))
    {
        state.SkipWithError("the peer chain left the audio unchanged or not finite");
        return;
    }

    double oursSeconds = 0.0, theirsSeconds = 0.0;
    int position = 0;
    auto timed = [](auto&& fn)
    {
        const auto start = std::chrono::steady_clock::now();
        fn();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state)
    {
        // Starts over when a whole block no longer fits, so the copies stay inside the input.
        if (position + blockSize > input.getNumSamples())
            position = 0;
        for (int ch = 0; ch < 2; ++ch)
        {
            ours.copyFrom(ch, 0, input, ch, position, blockSize);
            theirs.copyFrom(ch, 0, input, ch, position, blockSize);
        }
        position += blockSize;
        // Only the calls are timed; the copies above stay out of both sums.
        oursSeconds += timed([&] { halcyra.processBlock(ours, midi); });
        theirsSeconds += timed([&] { peers.process(theirs); });
        benchmark::DoNotOptimize(ours.getReadPointer(0));
        benchmark::DoNotOptimize(theirs.getReadPointer(0));
    }
    const double audioSeconds = static_cast<double>(state.iterations()) * blockSize / sampleRate;
    // 1000 blocks of 256 samples last 5.33 s, so 0.1 s of processing gives a factor of 53.3. The
    // floor of 1e-12 keeps the divisor above zero.
    state.counters["halcyra_realtime_x"] = audioSeconds / std::max(oursSeconds, 1e-12);
    state.counters["peers_realtime_x"] = audioSeconds / std::max(theirsSeconds, 1e-12);
    // Below 1 the plug-in is cheaper than the peer chain.
    state.counters["cost_ratio"] = oursSeconds / std::max(theirsSeconds, 1e-12);
    state.SetLabel(analog ? "analog on" : "analog off");
}
} // namespace

BENCHMARK(halcyraVersusPeers)->ArgNames({"block", "analog"})->ArgsProduct({{64, 256, 1024}, {0, 1}});
