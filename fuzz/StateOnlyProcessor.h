#pragma once

#include "engine/AppState.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The least a parameter tree needs to live in: an audio processor that does nothing, owning an
// AppState, without the pipeline and the DSP modules that the state code never touches.
class StateOnlyProcessor : public juce::AudioProcessor
{
public:
    StateOnlyProcessor();

    AppState& getAppState() { return appState; }

    const juce::String getName() const override;
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}

private:
    AppState appState;
};
