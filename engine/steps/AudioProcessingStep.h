#pragma once

#include <juce_dsp/juce_dsp.h>

#include <functional>

// One stage of the audio road. The pipeline prepares every step and hands each block to
// processInPlace; steps whose output is delayed report that delay through latencyChanged.
class AudioProcessingStep
{
public:
    explicit AudioProcessingStep(std::function<void(int)> latencyChangedCallback = {});
    virtual ~AudioProcessingStep() = default;

    virtual void prepare(const juce::dsp::ProcessSpec& spec);
    virtual void process(const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output);
    virtual void processInPlace(juce::AudioBuffer<float>& buffer);
    // Clears the running signal state, never the parameter smoothers.
    virtual void reset();
    // Clears the running signal state and sets every smoother at its parameter's present value, as
    // prepare leaves them, without allocating: for a step that starts mid-stream in place of a twin.
    virtual void resetToParameters();
    virtual double getTailLengthSeconds() const;

protected:
    void reportLatency(int samples) const;

    std::function<void(int)> latencyChanged;

    JUCE_DECLARE_NON_COPYABLE(AudioProcessingStep)
};
