#pragma once

#include <juce_core/juce_core.h>

struct AppState;

// The state blob that hosts store with their projects: JUCE's binary XML holding "State" with the
// parameter tree and an empty "InternalState".
void saveAppState(juce::MemoryBlock& destination, AppState& appState);

// Replaces the parameter tree from such a blob; on a damaged blob logs why and changes nothing.
void loadAppState(const void* data, int sizeInBytes, AppState& appState);
