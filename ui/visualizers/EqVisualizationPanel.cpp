#include "ui/visualizers/EqVisualizationPanel.h"

#include "engine/ParameterIds.h"
#include "engine/steps/BellStep.h"
#include "engine/steps/HighShelfStep.h"
#include "engine/steps/LowCutFilterStep.h"
#include "engine/steps/StepConventions.h"

#include <cmath>

namespace
{
// A parameter's value in its own unit, limited and snapped to its legal values.
float valueOf(const juce::RangedAudioParameter* parameter)
{
    return parameter->convertFrom0to1(parameter->getValue());
}
} // namespace

EqVisualizationPanel::EqVisualizationPanel(const StylesStore& stylesStore, AppState& state,
                                           std::function<double()> sampleRateSource)
    : StyledComponent(stylesStore), appState(state), getSampleRate(std::move(sampleRateSource)),
      lowCutFrequencyParameter(appState.parameters.getParameter(ParameterIds::lowCutFrequency)),
      lowCutSlopeParameter(dynamic_cast<juce::AudioParameterChoice*>(
          appState.parameters.getParameter(ParameterIds::lowCutSlope))),
      bellFrequencyParameter(appState.parameters.getParameter(ParameterIds::bellFrequency)),
      bellGainParameter(appState.parameters.getParameter(ParameterIds::bellGain)),
      bellQParameter(appState.parameters.getParameter(ParameterIds::bellQ)),
      highShelfFrequencyParameter(appState.parameters.getParameter(ParameterIds::highShelfFrequency)),
      highShelfGainParameter(appState.parameters.getParameter(ParameterIds::highShelfGain))
{
    initEQVisualizer();
    for (auto* parameter : listenedParameters())
        parameter->addListener(this);
}

EqVisualizationPanel::~EqVisualizationPanel()
{
    for (auto* parameter : listenedParameters())
        parameter->removeListener(this);
}

std::array<juce::AudioProcessorParameter*, 7> EqVisualizationPanel::listenedParameters() const
{
    return {lowCutFrequencyParameter, lowCutSlopeParameter,        bellFrequencyParameter, bellGainParameter,
            bellQParameter,           highShelfFrequencyParameter, highShelfGainParameter};
}

void EqVisualizationPanel::initEQVisualizer()
{
    // The visualizer copies range when it is built, so both levels must be set before that. With
    // -20 to 16 dB, 0 dB lies 16/36 of the height below the top.
    range[2] = -20.0f;
    range[3] = 16.0f;
    filterVisualizer =
        std::make_unique<FilterVisualizer>(styles, juce::Colours::white, 2.0f, range, true, 13, 44100.0,
                                           [this](juce::AudioBuffer<float>& buffer) { processEq(buffer); });
    addAndMakeVisible(*filterVisualizer);
    // Without a size there are no points yet: this call settles the rate, and the first curve
    // comes once the visualizer is resized.
    refreshCurve();
}

void EqVisualizationPanel::resized()
{
    filterVisualizer->setBounds(getLocalBounds());
}

LowCutSlope EqVisualizationPanel::slopeForChoice(int index)
{
    switch (index)
    {
    case 1:
        return LowCutSlope::db24;
    case 2:
        return LowCutSlope::db48;
    default:
        return LowCutSlope::db12;
    }
}

// The result is always finite, so refreshIfChanged can compare with !=; a NaN would differ from
// itself and force a new measurement at each tick. 44100 passes, 32000 gives 48000.
double EqVisualizationPanel::usableSampleRate(double hostRate)
{
    // Below the engine's range (0, NaN, a rate of a few Hz) the filters would run above half the
    // rate and the band reads would have no bin width to go by.
    return std::isfinite(hostRate) && hostRate >= 44100.0 ? hostRate : fallbackSampleRate;
}

void EqVisualizationPanel::refreshCurve()
{
    // One rate for the filters and the bin mapping alike.
    curveSampleRate = usableSampleRate(getSampleRate());
    filterVisualizer->setSampleRate(curveSampleRate);
    filterVisualizer->updateCurve();
    filterVisualizer->repaint();
}

void EqVisualizationPanel::processEq(juce::AudioBuffer<float>& buffer) const
{
    const double rate = curveSampleRate;
    LowCutFilterStep::processBuffer(
        buffer, {valueOf(lowCutFrequencyParameter), slopeForChoice(lowCutSlopeParameter->getIndex()), rate});

    if (!StepConventions::hasNoAudio(buffer))
    {
        // A new filter for each measurement, so no ringing from the previous impulse reaches this
        // one.
        StepConventions::SharedBiquad bell;
        bell.prepare({rate, static_cast<juce::uint32>(buffer.getNumSamples()),
                      static_cast<juce::uint32>(buffer.getNumChannels())});
        BellStep::setPeakCoefficients(bell.state, valueOf(bellFrequencyParameter),
                                      StepConventions::dbToGain(valueOf(bellGainParameter)),
                                      valueOf(bellQParameter), rate);
        StepConventions::filterSlice(bell, buffer, 0, buffer.getNumSamples());
    }

    HighShelfStep::processBuffer(
        buffer, {valueOf(highShelfFrequencyParameter), valueOf(highShelfGainParameter), rate});
}

bool EqVisualizationPanel::refreshIfChanged()
{
    // A host that prepares at another rate moves the curve as much as a parameter does.
    const bool rateChanged = usableSampleRate(getSampleRate()) != curveSampleRate;
    // The flag is cleared before measuring, so a change that arrives meanwhile raises it again for
    // the next tick. The exchange stands first so that it also runs when the rate changed; a flag
    // left up would cost a second measurement.
    if (!parametersChanged.exchange(false) && !rateChanged)
        return false;
    refreshCurve();
    return true;
}

void EqVisualizationPanel::parameterValueChanged(int, float)
{
    parametersChanged.store(true);
}

// Required by the listener interface; the start or end of a gesture changes no value.
void EqVisualizationPanel::parameterGestureChanged(int, bool) {}
