/*
 * Declares the JUCE processor that ties the shared state to the DSP pipeline. The host prepares
 * it, then sends blocks to processBlock or, while bypassed, to processBlockBypassed; both hand the
 * work to the pipeline.
 */
#pragma once

#include "engine/AppState.h"
#include "engine/DspPipeline.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The plug-in's audio processor: the one object the host talks to.
class Processor : public juce::AudioProcessor
{
public:
    Processor();
    ~Processor() override;

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    // Overriding one overload hides the base class's double-precision one, which the using
    // declarations keep visible.
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    AppState& getAppState() { return appState; }
    // Valid for the processor's whole life: the pointer is set in the constructor and cleared only
    // in the destructor.
    const DspPipeline& getPipeline() const { return *dspPipeline; }

private:
    // Declared before the pipeline, which keeps a reference to it: members are built in this order
    // and destroyed in reverse.
    AppState appState;
    std::unique_ptr<DspPipeline> dspPipeline;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Processor)
};

// True when every input bus pairs with an output bus of the same channel count.
bool busChannelCountsMatch(const juce::AudioProcessor::BusesLayout& layouts);
