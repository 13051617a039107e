#pragma once

#include "engine/AppState.h"
#include "ui/InfoButton.h"
#include "ui/StyledComponent.h"
#include "ui/controls/ExtendedImageComponent.h"
#include "ui/controls/StripImageLinearSelector.h"
#include "ui/controls/StripImageRotary.h"
#include "ui/controls/StripImageSwitch.h"
#include "ui/meters/DESMeterViewer.h"
#include "ui/meters/LevelMeterViewer.h"
#include "ui/meters/OptoMeterViewer.h"
#include "ui/visualizers/EqVisualizationPanel.h"
#include "ui/visualizers/FreqRangeMeter.h"
#include "ui/visualizers/SpectrumVisualizer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

// The editor's whole face, a 2500 x 400 design drawn at the theme's scale: it builds, stacks and
// places every control, meter and display, and drives the spectra, the EQ curve and the de-esser's
// band every 30 ms. While the host keeps its window hidden none of that runs, nor do the meters read
// their monitors. Each child carries its member's name as component ID.
class MainPanel : public StyledComponent, public juce::Component, public juce::Timer
{
public:
    // onInfo is moved on to the info button; the panel keeps no copy and never calls it itself.
    MainPanel(const StylesStore& styles, AppState& appState, std::function<void()> onInfo);
    ~MainPanel() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    static constexpr int tickIntervalMs = 30;
    // How often the panel asks the window system whether its window is hidden, which takes a round
    // trip to it (about 0.15 ms under Xvfb): every eighth tick, and while hidden twice a second (the
    // paint that a window shown again gets tells it at once).
    static constexpr int visibilityCheckTicks = 8;
    static constexpr int hiddenPollIntervalMs = 500;

    // One timer tick at the given clock reading; returns the elapsed time it handed to the spectra.
    float advanceSpectra(double nowMs);

private:
    void timerCallback() override;
    // Stops or takes up the work when the host has hidden or shown the window since the last look.
    void followVisibility();
    void setHidden(bool shouldBeHidden);

    // These methods are meant to run once, from the constructor, and the order of the calls there
    // sets the stacking.
    void initEqVisualizationPanel();
    void initBackgroundImage();
    void initLowCutFrequencyControl();
    void initLowCutSlopeControl();
    void initBellFrequencyControl();
    void initBellGainControl();
    void initBellQControl();
    void initHighShelfFrequencyControl();
    void initHighShelfGainControl();
    void initCompressorThresholdControl();
    void initCompressorOutputGainControl();
    void initDeEsserLeftCrossoverControl();
    void initDeEsserRightCrossoverControl();
    void initDeEsserReductionControl();
    void initIsolateDeEssedControl();
    void initDspOrderSelectorControl();
    void initAnalogEnabledControl();
    void initOutputLevelControl();
    void initDeEsserMeter();

    // Shows a new child in front of those added before it.
    template <typename Child>
    void show(std::unique_ptr<Child>& member, std::unique_ptr<Child> child, const char* id);

    AppState& appState;
    std::unique_ptr<ExtendedImageComponent> background;
    std::unique_ptr<InfoButton> infoButton;
    std::unique_ptr<StripImageRotary> lowCutFrequencyControl;
    std::unique_ptr<StripImageRotary> lowCutSlopeControl;
    std::unique_ptr<StripImageRotary> bellFrequencyControl;
    std::unique_ptr<StripImageRotary> bellGainControl;
    std::unique_ptr<StripImageRotary> bellQControl;
    std::unique_ptr<StripImageRotary> highShelfFrequencyControl;
    std::unique_ptr<StripImageRotary> highShelfGainControl;
    std::unique_ptr<StripImageRotary> compressorThresholdControl;
    std::unique_ptr<StripImageRotary> compressorOutputGainControl;
    std::unique_ptr<StripImageRotary> deEsserLeftCrossoverControl;
    std::unique_ptr<StripImageRotary> deEsserRightCrossoverControl;
    std::unique_ptr<StripImageRotary> deEsserReductionControl;
    std::unique_ptr<StripImageSwitch> isolateDeEssedControl;
    std::unique_ptr<StripImageLinearSelector> dspOrderSelectorControl;
    std::unique_ptr<StripImageSwitch> analogEnabledControl;
    std::unique_ptr<StripImageRotary> outputLevelControl;
    std::unique_ptr<LevelMeterViewer> inputLevelMeter;
    std::unique_ptr<LevelMeterViewer> outputLevelMeter;
    std::unique_ptr<OptoMeterViewer> optoMeter;
    std::unique_ptr<DESMeterViewer> deEsserMeter;
    std::unique_ptr<EqVisualizationPanel> eqVisualizationPanel;
    std::unique_ptr<SpectrumVisualizer> inputSpectrum;
    std::unique_ptr<SpectrumVisualizer> outputSpectrum;
    std::unique_ptr<FreqRangeMeter> freqRangeMeter;
    const std::array<float, 4> spectrumRange{20.0f, 20000.0f, -100.0f, 0.0f};
    double lastTimerMs = 0.0;
    bool hidden = false;
    int ticksSinceVisibilityCheck = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainPanel)
};
