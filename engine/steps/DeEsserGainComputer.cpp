/*
 * Turns a detector level into a reduction and fades the block to it. Two smoothers run in
 * decibels, and activeSmoother marks the one holding the present reduction; the other is stale
 * until process hands over to it. prepare sets the ramp lengths and returns both to 0 dB, so it
 * must come first and also serves as a reset.
 */
#include "engine/steps/DeEsserGainComputer.h"

#include "engine/steps/StepConventions.h"

namespace
{
constexpr int attackIndex = 0;
constexpr int releaseIndex = 1;
} // namespace

void DeEsserGainComputer::prepare(double newSampleRate)
{
    sampleRate = newSampleRate;
    activeSmoother = releaseIndex;
    attackSmoother.reset(StepConventions::rampLengthSamples(sampleRate, attackSeconds));
    releaseSmoother.reset(StepConventions::rampLengthSamples(sampleRate, releaseSeconds));
    attackSmoother.setCurrentAndTargetValue(0.0f);
    releaseSmoother.setCurrentAndTargetValue(0.0f);
}

float DeEsserGainComputer::targetReductionDb(float detectorLevel, float amount)
{
    const float depth = juce::jlimit(-99.0f, 0.0f, -50.0f * amount);
    // Written as a negation so that a level that is not a number also gives no reduction.
    if (!(detectorLevel > -100.0f))
        return 0.0f;
    // Level -50 with amount 1 gives u = 0.5 and 0.25 * -50 = -12.5 dB.
    const float u = (detectorLevel + 100.0f) / 100.0f;
    return u * u * depth;
}

float DeEsserGainComputer::removedFraction(float reductionDb)
{
    return 1.0f - StepConventions::dbToGain(reductionDb);
}

DeEsserGainComputer::Result DeEsserGainComputer::process(juce::AudioBuffer<float>& block, float detectorLevel,
                                                         float amount)
{
    const float targetDb = targetReductionDb(detectorLevel, amount);
    Smoother* smoothers[] = {&attackSmoother, &releaseSmoother};

    const float startDb = smoothers[activeSmoother]->getCurrentValue();
    // More negative means more reduction, so a falling target picks attack; an equal one picks
    // release.
    const int wanted = startDb > targetDb ? attackIndex : releaseIndex;
    if (wanted != activeSmoother)
    {
        // The newly active smoother starts where the gain is now, not where it was left.
        smoothers[wanted]->setCurrentAndTargetValue(startDb);
        activeSmoother = wanted;
    }

    auto& active = *smoothers[activeSmoother];
    active.setTargetValue(targetDb);
    const float endDb = active.skip(block.getNumSamples());

    // Only the end points come from the smoother; between them the gain factor runs linearly. The
    // next block starts at this endDb, so no step arises.
    block.applyGainRamp(0, block.getNumSamples(), StepConventions::dbToGain(startDb),
                        StepConventions::dbToGain(endDb));
    return {targetDb, endDb};
}
