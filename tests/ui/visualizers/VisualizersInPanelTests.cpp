#include "engine/ParameterIds.h"
#include "engine/Processor.h"
#include "support/MessageLoop.h"
#include "support/SetParameter.h"
#include "tests/ui/visualizers/VisualizerTestSupport.h"
#include "ui/MainPanel.h"
#include "ui/visualizers/EqVisualizationPanel.h"
#include "ui/visualizers/FreqRangeMeter.h"
#include "ui/visualizers/SpectrumVisualizer.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace VisualizerTestSupport;

namespace
{
struct Panel
{
    explicit Panel(Processor& processor)
        : panel(std::make_unique<MainPanel>(themed.styles, processor.getAppState(), [] {}))
    {
        panel->setBounds(0, 0, 1250, 200);
    }

    // Null when no child has the ID and also when the child is of another type, so callers can
    // test for absence.
    template <typename Child> Child* child(const char* id) const
    {
        return dynamic_cast<Child*>(panel->findChildWithID(id));
    }

    // Declared before the panel, which is built from these styles and must be destroyed before
    // them.
    ThemedStyles themed;
    std::unique_ptr<MainPanel> panel;
};

// Compares with exact zero: one bin that has taken in any signal ends the silence.
bool silent(const SpectrumVisualizer& spectrum)
{
    for (float m : spectrum.getSmoothedMagnitudes())
        if (m != 0.0f)
            return false;
    return true;
}
} // namespace

TEST(VisualizersInPanel, EachTickUpdatesBothSpectraFromTheirOwnHistory)
{
    Processor processor;
    processor.getAppState().inputRingBuffer->push(binTone(100, 0.5f));
    Panel p(processor);
    auto* input = p.child<SpectrumVisualizer>("inputSpectrum");
    auto* output = p.child<SpectrumVisualizer>("outputSpectrum");
    ASSERT_NE(input, nullptr);
    ASSERT_NE(output, nullptr);

    p.panel->advanceSpectra(1000.0);
    EXPECT_GT(input->getSmoothedMagnitudes()[100], 100.0f);
    EXPECT_TRUE(silent(*output));

    processor.getAppState().outputRingBuffer->push(binTone(300, 0.5f));
    p.panel->advanceSpectra(1030.0);
    EXPECT_GT(output->getSmoothedMagnitudes()[300], 100.0f);
}

// The curve follows the rate of the output history, else the input's, else 48 kHz; a missing history
// has no spectrum.
TEST(VisualizersInPanel, TheCurveTakesItsRateFromTheHistoriesThereAre)
{
    struct Case
    {
        bool input, output;
        double curveRate;
    };
    const Case cases[] = {
        {true, true, 96000.0},
        {true, false, 88200.0},
        {false, true, 96000.0},
        {false, false, 48000.0},
    };
    for (const auto& c : cases)
    {
        Processor processor;
        auto& state = processor.getAppState();
        state.inputRingBuffer->sampleRate = 88200.0f;
        state.outputRingBuffer->sampleRate = 96000.0f;
        if (!c.input)
            state.inputRingBuffer.reset();
        if (!c.output)
            state.outputRingBuffer.reset();

        Panel p(processor);
        EXPECT_EQ(p.child<SpectrumVisualizer>("inputSpectrum") != nullptr, c.input);
        EXPECT_EQ(p.child<SpectrumVisualizer>("outputSpectrum") != nullptr, c.output);
        auto* eq = p.child<EqVisualizationPanel>("eqVisualizationPanel");
        ASSERT_NE(eq, nullptr);
        EXPECT_EQ(eq->getFilterVisualizer().getSampleRate(), c.curveRate) << c.input << c.output;
        EXPECT_EQ(pathPoints(eq->getFilterVisualizer().getCurvePath()).size(), 92u);
        // Nothing is checked afterwards: the tick only has to get through with one or both
        // histories missing.
        p.panel->advanceSpectra(1000.0);
    }
}

// Automation arriving on another thread is taken up by the panel's tick on the message thread: the
// curve is measured again and the band repainted, with nothing left for the next tick.
TEST(VisualizersInPanel, ThePanelsTickTakesUpParameterChanges)
{
    Processor processor;
    Panel p(processor);
    auto* eq = p.child<EqVisualizationPanel>("eqVisualizationPanel");
    auto* band = p.child<FreqRangeMeter>("freqRangeMeter");
    ASSERT_NE(eq, nullptr);
    ASSERT_NE(band, nullptr);
    const auto before = pathPoints(eq->getFilterVisualizer().getCurvePath());
    std::thread(
        [&processor]
        {
            setParameter(processor.getAppState(), ParameterIds::highShelfGain, 6.0f);
            setParameter(processor.getAppState(), ParameterIds::deEsserLeftCrossover, 5000.0f);
        })
        .join();
    runMessageLoopFor(100);
    EXPECT_NE(pathPoints(eq->getFilterVisualizer().getCurvePath()), before);
    EXPECT_FALSE(eq->refreshIfChanged());
    EXPECT_FALSE(band->refreshIfChanged());
}
