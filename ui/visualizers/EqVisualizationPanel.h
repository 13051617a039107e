#pragma once

#include "engine/AppState.h"
#include "engine/steps/LowCutSlope.h"
#include "ui/StyledComponent.h"
#include "ui/visualizers/FilterVisualizer.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

// The combined response of the low cut, bell and high shelf, measured through the EQ steps' own
// filter functions, redrawn after the EQ parameters change.
class EqVisualizationPanel : public StyledComponent,
                             public juce::Component,
                             private juce::AudioProcessorParameter::Listener
{
public:
    // The rate the curve falls back to when the host's is unusable.
    static constexpr double fallbackSampleRate = 48000.0;

    EqVisualizationPanel(const StylesStore& styles, AppState& appState,
                         std::function<double()> getSampleRate);
    ~EqVisualizationPanel() override;

    void resized() override;

    // What the main panel's tick does: measures the curve again when a parameter changed since the
    // last call, however many times; true when it did.
    bool refreshIfChanged();

    const FilterVisualizer& getFilterVisualizer() const { return *filterVisualizer; }

    // The choice index of the low cut's slope: 1 and 2 are the steeper slopes, anything else the
    // single stage.
    static LowCutSlope slopeForChoice(int index);
    // The host's rate where the engine runs at it (44100 Hz or more), else the fallback.
    static double usableSampleRate(double hostRate);

private:
    void initEQVisualizer();
    void refreshCurve();
    void processEq(juce::AudioBuffer<float>& buffer) const;

    // May run on any thread, the audio thread included: it only raises the flag.
    void parameterValueChanged(int parameterIndex, float newValue) override;
    void parameterGestureChanged(int parameterIndex, bool gestureIsStarting) override;

    std::array<juce::AudioProcessorParameter*, 7> listenedParameters() const;

    AppState& appState;
    std::function<double()> getSampleRate;
    std::array<float, 4> range{20.0f, 20000.0f, -100.0f, 0.0f};
    std::unique_ptr<FilterVisualizer> filterVisualizer;
    juce::RangedAudioParameter* lowCutFrequencyParameter;
    juce::AudioParameterChoice* lowCutSlopeParameter;
    juce::RangedAudioParameter* bellFrequencyParameter;
    juce::RangedAudioParameter* bellGainParameter;
    juce::RangedAudioParameter* bellQParameter;
    juce::RangedAudioParameter* highShelfFrequencyParameter;
    juce::RangedAudioParameter* highShelfGainParameter;
    std::atomic<bool> parametersChanged{false};
    double curveSampleRate = fallbackSampleRate;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EqVisualizationPanel)
};
