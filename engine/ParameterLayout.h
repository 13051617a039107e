#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The 16 host parameters, in the order the host sees them.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
