#include "ui/MainPanel.h"

#include "engine/ParameterIds.h"
#include "ui/EmbeddedImage.h"
#include "ui/PanelLayout.h"
#include "ui/WindowVisibility.h"

#include <initializer_list>

MainPanel::MainPanel(const StylesStore& stylesStore, AppState& state, std::function<void()> onInfo)
    : StyledComponent(stylesStore), appState(state)
{
    // Back to front: what comes first lies behind the background and shows through its windows.
    show(inputLevelMeter, std::make_unique<LevelMeterViewer>(styles, *appState.inputLevelMonitor),
         "inputLevelMeter");
    show(outputLevelMeter, std::make_unique<LevelMeterViewer>(styles, *appState.outputLevelMonitor),
         "outputLevelMeter");
    show(optoMeter, std::make_unique<OptoMeterViewer>(styles, *appState.compressorMonitor), "optoMeter");
    if (appState.inputRingBuffer != nullptr)
        show(inputSpectrum,
             std::make_unique<SpectrumVisualizer>(styles, *appState.inputRingBuffer,
                                                  juce::Colour(0xff40496fu), 2.0f, spectrumRange),
             "inputSpectrum");
    if (appState.outputRingBuffer != nullptr)
        show(outputSpectrum,
             std::make_unique<SpectrumVisualizer>(styles, *appState.outputRingBuffer,
                                                  juce::Colour(0xff6575b6u), 2.0f, spectrumRange),
             "outputSpectrum");
    initEqVisualizationPanel();
    show(freqRangeMeter, std::make_unique<FreqRangeMeter>(styles, appState), "freqRangeMeter");
    initBackgroundImage();
    show(infoButton, std::make_unique<InfoButton>(styles, std::move(onInfo)), "infoButton");
    initLowCutFrequencyControl();
    initLowCutSlopeControl();
    initBellFrequencyControl();
    initBellGainControl();
    initBellQControl();
    initHighShelfFrequencyControl();
    initHighShelfGainControl();
    initCompressorThresholdControl();
    initCompressorOutputGainControl();
    initDeEsserLeftCrossoverControl();
    initDeEsserRightCrossoverControl();
    initDeEsserReductionControl();
    initIsolateDeEssedControl();
    initDspOrderSelectorControl();
    initAnalogEnabledControl();
    initOutputLevelControl();
    initDeEsserMeter();
    startTimer(tickIntervalMs);
}

// Members are destroyed before base classes, so juce::Timer's own destructor would come only after
// the spectra are gone; hence the explicit stop.
MainPanel::~MainPanel()
{
    // No tick may reach a display that is being destroyed.
    stopTimer();
}

// Child is deduced from both pointers, so the object made must have exactly the member's declared
// type; a pointer to a derived class does not compile. The member owns the child, while the JUCE
// parent only keeps a plain pointer to it.
template <typename Child>
void MainPanel::show(std::unique_ptr<Child>& member, std::unique_ptr<Child> child, const char* id)
{
    member = std::move(child);
    member->setComponentID(id);
    addAndMakeVisible(*member);
}

void MainPanel::paint(juce::Graphics& g)
{
    // A window shown again is painted at once, before the next tick: the children, painted after
    // this, then show the present state instead of the one they were hidden with.
    if (hidden)
        followVisibility();
    g.fillAll(styles.colour(StyleColour::panelBackground));
}

void MainPanel::resized()
{
    if (background != nullptr)
        background->setBounds(getLocalBounds());

    if (infoButton != nullptr)
    {
        // The size comes from the button's image and its own scale, not from the layout
        // rectangle's w and h. An invalid image gives 0 x 0, which leaves nothing to see or click.
        const auto& image = infoButton->getNormalImage();
        const float buttonScale = infoButton->getScale();
        const auto size =
            image.isValid()
                ? juce::Point<int>(static_cast<int>(std::lroundf(image.getWidth() * buttonScale)),
                                   static_cast<int>(std::lroundf(image.getHeight() * buttonScale)))
                : juce::Point<int>();
        // At a scale of 0.5, x = 2449 becomes 1224.5 and rounds to 1225, while y = 50 becomes 25.
        const auto at = styles.toPixels(PanelLayout::infoButton);
        infoButton->setBounds(at.getX(), at.getY(), size.x, size.y);
    }

    using namespace PanelLayout;
    // Some constants are qualified because class members of the same name would hide them. Both
    // spectra and the curve take one rectangle so that they overlay exactly: {159, 61, 554, 276}
    // at a scale of 0.5 becomes {80, 31, 277, 138}. A new child needs a row here, or it keeps
    // empty bounds and stays unseen.
    const std::pair<juce::Component*, DesignRect> places[] = {
        {lowCutFrequencyControl.get(), lowCutFrequency},
        {lowCutSlopeControl.get(), lowCutSlope},
        {bellFrequencyControl.get(), bellFrequency},
        {bellGainControl.get(), bellGain},
        {bellQControl.get(), bellQ},
        {highShelfFrequencyControl.get(), highShelfFrequency},
        {highShelfGainControl.get(), highShelfGain},
        {compressorThresholdControl.get(), compressorThreshold},
        {compressorOutputGainControl.get(), compressorOutputGain},
        {deEsserLeftCrossoverControl.get(), deEsserLeftCrossover},
        {deEsserRightCrossoverControl.get(), deEsserRightCrossover},
        {deEsserReductionControl.get(), deEsserReduction},
        {isolateDeEssedControl.get(), isolateDeEssed},
        {dspOrderSelectorControl.get(), dspOrderSelector},
        {analogEnabledControl.get(), analogEnabled},
        {outputLevelControl.get(), outputLevel},
        {inputLevelMeter.get(), PanelLayout::inputLevelMeter},
        {outputLevelMeter.get(), PanelLayout::outputLevelMeter},
        {optoMeter.get(), PanelLayout::optoMeter},
        {deEsserMeter.get(), PanelLayout::deEsserMeter},
        {inputSpectrum.get(), spectrum},
        {outputSpectrum.get(), spectrum},
        {eqVisualizationPanel.get(), spectrum},
        {freqRangeMeter.get(), PanelLayout::freqRangeMeter},
    };
    for (const auto& [child, rect] : places)
        if (child != nullptr)
            child->setBounds(styles.toPixels(rect));
}

void MainPanel::timerCallback()
{
    if (hidden || ++ticksSinceVisibilityCheck >= visibilityCheckTicks)
    {
        ticksSinceVisibilityCheck = 0;
        followVisibility();
    }
    if (!hidden)
        advanceSpectra(juce::Time::getMillisecondCounterHiRes());
}

void MainPanel::followVisibility()
{
    const bool nowHidden = WindowVisibility::isHidden(*this);
    if (nowHidden == hidden)
        return;
    setHidden(nowHidden);
    if (!hidden)
        advanceSpectra(juce::Time::getMillisecondCounterHiRes());
}

void MainPanel::setHidden(bool shouldBeHidden)
{
    hidden = shouldBeHidden;
    for (auto* meter : std::initializer_list<ValueMonitorViewer*>{
             inputLevelMeter.get(), outputLevelMeter.get(), optoMeter.get(), deEsserMeter.get()})
        if (meter != nullptr)
            meter->setFollowing(!hidden);
    startTimer(hidden ? hiddenPollIntervalMs : tickIntervalMs);
}

float MainPanel::advanceSpectra(double nowMs)
{
    // The first tick counts as one whole period.
    const double elapsed = lastTimerMs > 0.0 ? nowMs - lastTimerMs : tickIntervalMs;
    lastTimerMs = nowMs;
    const auto elapsedMs = static_cast<float>(elapsed);
    for (auto* spectrum : {inputSpectrum.get(), outputSpectrum.get()})
        if (spectrum != nullptr)
            spectrum->update(elapsedMs);
    eqVisualizationPanel->refreshIfChanged();
    freqRangeMeter->refreshIfChanged();
    return elapsedMs;
}

void MainPanel::initEqVisualizationPanel()
{
    // The rate the engine runs at, read afresh whenever the curve is measured.
    auto sampleRate = [this]
    {
        // The output buffer's rate wins over the input's. The lambda captures this, so it must not
        // be called once the panel is gone.
        if (appState.outputRingBuffer != nullptr)
            return static_cast<double>(appState.outputRingBuffer->sampleRate.load());
        if (appState.inputRingBuffer != nullptr)
            return static_cast<double>(appState.inputRingBuffer->sampleRate.load());
        // Gives the curve a non-zero rate when there is neither buffer.
        return 48000.0;
    };
    show(eqVisualizationPanel,
         std::make_unique<EqVisualizationPanel>(styles, appState, std::move(sampleRate)),
         "eqVisualizationPanel");
}

void MainPanel::initBackgroundImage()
{
    auto image = embeddedImage("mainPanelBackground");
    auto component = std::make_unique<ExtendedImageComponent>();
    // Fills the bounds without keeping the image's proportions, so the artwork stays aligned with
    // the layout even when rounding shifts the panel's ratio slightly.
    component->setImagePlacement(juce::RectanglePlacement::stretchToFit);
    component->setImage(image);
    show(background, std::move(component), "background");
}

namespace
{
// The builders differ only in these values; every strip lies side by side.
std::unique_ptr<StripImageRotary> makeRotary(AppState& state, const StylesStore& styles, const char* id,
                                             const char* strip, int frameCount)
{
    // The id here is the parameter's; the component ID is set separately by show(). Strips are
    // found by name at run time, so the compiler does not catch a misspelt one.
    return std::make_unique<StripImageRotary>(state, styles, juce::String(id), embeddedImage(strip),
                                              frameCount, false);
}

std::unique_ptr<StripImageSwitch> makeSwitch(AppState& state, const StylesStore& styles, const char* id,
                                             const char* strip)
{
    return std::make_unique<StripImageSwitch>(state, styles, juce::String(id), embeddedImage(strip), false,
                                              true);
}
} // namespace

void MainPanel::initLowCutFrequencyControl()
{
    show(lowCutFrequencyControl,
         makeRotary(appState, styles, ParameterIds::lowCutFrequency, "lowCutFrequencyStrip", 100),
         "lowCutFrequencyControl");
}

void MainPanel::initLowCutSlopeControl()
{
    // Three frames, where every other rotary has 100. The count describes the strip image, so the
    // two must change together.
    show(lowCutSlopeControl, makeRotary(appState, styles, ParameterIds::lowCutSlope, "lowCutSlopeStrip", 3),
         "lowCutSlopeControl");
}

void MainPanel::initBellFrequencyControl()
{
    show(bellFrequencyControl,
         makeRotary(appState, styles, ParameterIds::bellFrequency, "bellFrequencyStrip", 100),
         "bellFrequencyControl");
}

void MainPanel::initBellGainControl()
{
    show(bellGainControl, makeRotary(appState, styles, ParameterIds::bellGain, "bellGainStrip", 100),
         "bellGainControl");
}

void MainPanel::initBellQControl()
{
    show(bellQControl, makeRotary(appState, styles, ParameterIds::bellQ, "bellQStrip", 100), "bellQControl");
}

void MainPanel::initHighShelfFrequencyControl()
{
    show(highShelfFrequencyControl,
         makeRotary(appState, styles, ParameterIds::highShelfFrequency, "highShelfFrequencyStrip", 100),
         "highShelfFrequencyControl");
}

void MainPanel::initHighShelfGainControl()
{
    show(highShelfGainControl,
         makeRotary(appState, styles, ParameterIds::highShelfGain, "highShelfGainStrip", 100),
         "highShelfGainControl");
}

void MainPanel::initCompressorThresholdControl()
{
    show(compressorThresholdControl,
         makeRotary(appState, styles, ParameterIds::compressorThreshold, "compressorThresholdStrip", 100),
         "compressorThresholdControl");
}

void MainPanel::initCompressorOutputGainControl()
{
    show(compressorOutputGainControl,
         makeRotary(appState, styles, ParameterIds::compressorOutputGain, "compressorOutputGainStrip", 100),
         "compressorOutputGainControl");
}

void MainPanel::initDeEsserLeftCrossoverControl()
{
    show(deEsserLeftCrossoverControl,
         makeRotary(appState, styles, ParameterIds::deEsserLeftCrossover, "deEsserLeftCrossoverStrip", 100),
         "deEsserLeftCrossoverControl");
}

void MainPanel::initDeEsserRightCrossoverControl()
{
    show(deEsserRightCrossoverControl,
         makeRotary(appState, styles, ParameterIds::deEsserRightCrossover, "deEsserRightCrossoverStrip", 100),
         "deEsserRightCrossoverControl");
}

void MainPanel::initDeEsserReductionControl()
{
    show(deEsserReductionControl,
         makeRotary(appState, styles, ParameterIds::deEsserReduction, "deEsserReductionStrip", 100),
         "deEsserReductionControl");
}

void MainPanel::initIsolateDeEssedControl()
{
    show(isolateDeEssedControl,
         makeSwitch(appState, styles, ParameterIds::isolateDeEssed, "isolateDeEssedStrip"),
         "isolateDeEssedControl");
}

void MainPanel::initDspOrderSelectorControl()
{
    show(dspOrderSelectorControl,
         std::make_unique<StripImageLinearSelector>(appState, styles,
                                                    juce::String(ParameterIds::dspOrderSelector),
                                                    embeddedImage("dspOrderSelectorStrip"), 6, false, true),
         "dspOrderSelectorControl");
}

void MainPanel::initAnalogEnabledControl()
{
    show(analogEnabledControl,
         makeSwitch(appState, styles, ParameterIds::analogEnabled, "analogEnabledStrip"),
         "analogEnabledControl");
}

void MainPanel::initOutputLevelControl()
{
    show(outputLevelControl, makeRotary(appState, styles, ParameterIds::outputLevel, "outputLevelStrip", 100),
         "outputLevelControl");
}

void MainPanel::initDeEsserMeter()
{
    // Added last and so in front of the background, unlike the other meters. Moving this call
    // ahead of initBackgroundImage() would put the meter behind the artwork.
    show(deEsserMeter,
         std::make_unique<DESMeterViewer>(styles, *appState.deEsserMonitor, embeddedImage("deEsserLedStrip")),
         "deEsserMeter");
}
