#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Turns the de-esser's detector level into a reduction in dB and ramps a block's gain to it: a fast
// smoother while the gain falls, a slower one while it rises or holds, handing over without a jump.
class DeEsserGainComputer
{
public:
    struct Result
    {
        float targetDb;
        float endDb;
    };

    void prepare(double sampleRate);

    // level runs from -100 (nothing detected) to about -0.1; amount is the reduction parameter.
    Result process(juce::AudioBuffer<float>& block, float detectorLevel, float amount);

    static float targetReductionDb(float detectorLevel, float amount);
    // The share of the signal that a reduction takes away, as the activity meter shows it.
    static float removedFraction(float reductionDb);

    static constexpr float attackSeconds = 0.003f;
    static constexpr float releaseSeconds = 0.01f;

private:
    using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    Smoother attackSmoother;
    Smoother releaseSmoother;
    int activeSmoother = 1;
    double sampleRate = 0.0;
};
