/*
 * Sets up a processor with stereo input and output that passes itself to its app state at
 * construction.
 */
#include "fuzz/StateOnlyProcessor.h"

StateOnlyProcessor::StateOnlyProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo())
                               .withOutput("Output", juce::AudioChannelSet::stereo())),
      appState(*this)
{
}

const juce::String StateOnlyProcessor::getName() const
{
    return "Halcyra state";
}
