#pragma once

#include "OfflineRenderer.h"
#include "RenderSettings.h"

// One run of the renderer: checks everything it was asked for, renders into a temporary file and
// only then puts the output in place, so a failed run never leaves a partial output behind.
class RenderJob
{
public:
    struct Outcome
    {
        juce::String pluginName;
        juce::StringArray parameterLines; // "ID = value unit" as the plug-in shows the values it took
        double sampleRate = 0.0;
        int channels = 0;
        juce::int64 lengthInSamples = 0;
        OfflineRenderer::Report render;
    };

    explicit RenderJob(RenderSettings settings);

    juce::Result run(const OfflineRenderer::Progress& progress);
    const Outcome& getOutcome() const { return outcome; }

private:
    RenderSettings settings;
    Outcome outcome;
};
