#pragma once

#include "engine/AppState.h"
#include "ui/StyledComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

// The de-esser's band: a bar from the left crossover to the right one, the left crossover mapped
// onto the left half and the right one onto the right half, with both frequencies written at the ends.
class FreqRangeMeter : public StyledComponent,
                       public juce::Component,
                       private juce::AudioProcessorParameter::Listener
{
public:
    static constexpr juce::uint32 backgroundColour = 0xff30395f;

    struct LabelBoxes
    {
        juce::Rectangle<float> left;
        juce::Rectangle<float> right;
    };

    // What paint draws, from the parameters' present values and the component's size.
    struct Geometry
    {
        juce::Rectangle<float> band;
        LabelBoxes boxes;
        juce::String leftLabel;
        juce::String rightLabel;
    };

    FreqRangeMeter(const StylesStore& styles, AppState& appState);
    ~FreqRangeMeter() override;

    void paint(juce::Graphics& g) override;

    // What the main panel's tick does: repaints when a crossover changed since the last call,
    // however many times; true when it did.
    bool refreshIfChanged();

    Geometry geometry() const;

    // The band for crossovers at the given positions (0 to 1) within their own ranges.
    static juce::Rectangle<float> bandArea(float width, float height, float leftPosition,
                                           float rightPosition);
    static LabelBoxes labelBoxes(float width, float height);
    // A parameter's value as a position from 0 at its range's start to 1 at its end.
    static float positionInRange(const juce::RangedAudioParameter& parameter);
    static juce::String label(float hertz);

private:
    // May run on any thread, the audio thread included: it only raises the flag.
    void parameterValueChanged(int parameterIndex, float newValue) override;
    void parameterGestureChanged(int parameterIndex, bool gestureIsStarting) override;

    AppState& appState;
    juce::Colour bandColour;
    juce::RangedAudioParameter* leftCrossoverParameter;
    juce::RangedAudioParameter* rightCrossoverParameter;
    std::atomic<bool> crossoversChanged{false};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FreqRangeMeter)
};
