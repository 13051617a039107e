#include "engine/ParameterIds.h"
#include "engine/Processor.h"
#include "engine/steps/LowCutFilterStep.h"
#include "support/SetParameter.h"
#include "tests/ui/visualizers/VisualizerTestSupport.h"
#include "ui/visualizers/EqVisualizationPanel.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <thread>

using namespace VisualizerTestSupport;
namespace id = ParameterIds;

namespace
{
struct EqPanelFixture : ::testing::Test
{
    std::unique_ptr<EqVisualizationPanel> makePanel(double rate)
    {
        // The rate is captured by value because the panel keeps asking for it after makePanel has
        // returned.
        auto panel = std::make_unique<EqVisualizationPanel>(themed.styles, processor.getAppState(),
                                                            [rate] { return rate; });
        // The width fixes the number of points: one per three pixels, so 277 / 3 gives 92. The
        // tests read the curve straight after this call, without a refresh.
        panel->setSize(277, 138);
        return panel;
    }

    // Returns the points by value, so a curve taken before a refresh, or from a temporary panel,
    // can still be compared afterwards.
    static std::vector<juce::Point<float>> curveOf(const EqVisualizationPanel& panel)
    {
        return pathPoints(panel.getFilterVisualizer().getCurvePath());
    }

    AppState& state() { return processor.getAppState(); }

    Processor processor;
    ThemedStyles themed;
};

// Compares sizes first so that the loop cannot index past the shorter curve. A failed ASSERT
// leaves only this helper, so the calling test carries on with its next case. The y tolerance of
// 0.001 px is about 0.00026 dB on a 138 px panel spanning 36 dB.
void expectSameCurve(const std::vector<juce::Point<float>>& actual,
                     const std::vector<juce::Point<float>>& expected, const juce::String& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
    {
        ASSERT_NEAR(actual[i].x, expected[i].x, 1e-4) << what << " point " << i;
        ASSERT_NEAR(actual[i].y, expected[i].y, 1e-3) << what << " point " << i;
    }
}
} // namespace

// A rate the engine would not run at must not reach the filters or the bin mapping: the curve is
// then the one for 48 kHz.
TEST_F(EqPanelFixture, AnUnusableRateDrawsTheCurveFor48kHz)
{
    // All of these differ from a flat setting, so that a wrong rate would have a shape to distort;
    // the panels below are built afterwards and pick the values up at once.
    setParameter(state(), id::lowCutFrequency, 250.0f);
    setParameter(state(), id::lowCutSlope, 2.0f);
    setParameter(state(), id::bellGain, 6.0f);
    setParameter(state(), id::highShelfGain, -6.0f);
    const auto at48k = curveOf(*makePanel(48000.0));
    ASSERT_EQ(at48k.size(), 92u);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The last four are finite and positive yet still fall back, since the lowest accepted rate is
    // 44100, the first one in the next loop.
    const double rates[] = {0.0, -44100.0, nan, inf, -inf, 1.0e-30, 1.0, 22050.0, 44099.9};
    for (const double rate : rates)
    {
        const auto panel = makePanel(rate);
        EXPECT_EQ(panel->getFilterVisualizer().getSampleRate(), 48000.0) << rate;
        expectSameCurve(curveOf(*panel), at48k, juce::String(rate));
    }

    for (const double rate : {44100.0, 96000.0, 192000.0})
    {
        const auto panel = makePanel(rate);
        EXPECT_EQ(panel->getFilterVisualizer().getSampleRate(), rate);
        EXPECT_TRUE(allFinite(curveOf(*panel))) << rate;
    }
}

TEST_F(EqPanelFixture, TheSlopeChoiceSelectsTheLowCutStages)
{
    struct Case
    {
        int index;
        LowCutSlope slope;
    };
    // Indices 0 to 2 pick a slope; one below or above that range falls back to 12 dB, the same as
    // index 0.
    const Case cases[] = {{-1, LowCutSlope::db12}, {0, LowCutSlope::db12}, {1, LowCutSlope::db24},
                          {2, LowCutSlope::db48},  {3, LowCutSlope::db12}, {100, LowCutSlope::db12}};
    for (const auto& c : cases)
        EXPECT_EQ(EqVisualizationPanel::slopeForChoice(c.index), c.slope) << c.index;

    // With the bell and the shelf flat, the curve is the low cut's alone.
    setParameter(state(), id::lowCutFrequency, 120.0f);
    for (const auto& c : {cases[1], cases[2], cases[3]})
    {
        setParameter(state(), id::lowCutSlope, static_cast<float>(c.index));
        // The reference runs the low-cut step alone, with the range, transform order, size and
        // rate of the panel's curve. Its 120 Hz must match the parameter set above, or the curves
        // differ for a reason unrelated to the slope.
        FilterVisualizer lowCutOnly(themed.styles, juce::Colours::white, 2.0f,
                                    {20.0f, 20000.0f, -20.0f, 16.0f}, true, 13, 48000.0,
                                    [&](juce::AudioBuffer<float>& b) {
                                        LowCutFilterStep::processBuffer(b, {120.0f, c.slope, 48000.0});
                                    });
        lowCutOnly.setSize(277, 138);
        expectSameCurve(curveOf(*makePanel(48000.0)), pathPoints(lowCutOnly.getCurvePath()),
                        "slope choice " + juce::String(c.index));
    }
}

// Automation may arrive on the audio thread or any other: it only marks the curve as stale, and the
// message thread measures it once however many changes came in.
TEST_F(EqPanelFixture, ParameterChangesFromOtherThreadsAreCoalescedIntoOneRefresh)
{
    const auto panel = makePanel(48000.0);
    const auto before = curveOf(*panel);
    // Nothing has changed since construction, so a true result further down can come only from the
    // two threads.
    EXPECT_FALSE(panel->refreshIfChanged());

    auto automate = [this](const char* parameterId, float from)
    {
        // Each thread writes 500 values and ends on i % 100 = 99, which leaves the bell gain at
        // 3.99 and the low cut at 150.99 Hz, both away from where the curve started.
        for (int i = 0; i < 500; ++i)
            setParameter(state(), parameterId, from + 0.01f * static_cast<float>(i % 100));
    };
    std::thread audio(automate, id::bellGain, 3.0f);
    std::thread other(automate, id::lowCutFrequency, 150.0f);
    audio.join();
    other.join();

    // Exact equality holds because joining the threads does not run the message loop: no timer
    // tick can have refreshed the curve yet.
    EXPECT_EQ(curveOf(*panel), before);
    EXPECT_TRUE(panel->refreshIfChanged());
    EXPECT_NE(curveOf(*panel), before);
    // The first refresh took up all 1000 writes, so nothing is left for a second one.
    EXPECT_FALSE(panel->refreshIfChanged());
}

// A host that prepares the plug-in at another rate while the editor is open: the next tick redraws
// the curve for the new rate, with no parameter moving.
TEST_F(EqPanelFixture, ANewHostRateRedrawsTheCurve)
{
    // Captured by reference below and declared before the panel, so it can be changed under the
    // panel and outlives it.
    double hostRate = 48000.0;
    EqVisualizationPanel panel(themed.styles, state(), [&hostRate] { return hostRate; });
    panel.setSize(277, 138);
    setParameter(state(), id::highShelfFrequency, 15000.0f);
    setParameter(state(), id::highShelfGain, 8.0f);
    // Consumes the two parameter changes; otherwise they, and not the new rate, could make the
    // next refresh return true.
    ASSERT_TRUE(panel.refreshIfChanged());

    hostRate = 44100.0;
    EXPECT_TRUE(panel.refreshIfChanged());
    EXPECT_EQ(panel.getFilterVisualizer().getSampleRate(), 44100.0);
    // A panel that switched rate must match, point for point, one that was built at that rate.
    EXPECT_EQ(curveOf(panel), curveOf(*makePanel(44100.0)));
    EXPECT_FALSE(panel.refreshIfChanged());
}

// The curve is measured for the rate it uses, not the host's: while the host's rate is unusable
// (0 before prepare, or one the engine refuses) no tick measures it again, and a host rate that
// lands on the same curve rate changes nothing either.
TEST_F(EqPanelFixture, OnlyAChangeOfTheRateTheCurveUsesRedrawsIt)
{
    double hostRate = 0.0;
    EqVisualizationPanel panel(themed.styles, state(), [&hostRate] { return hostRate; });
    panel.setSize(277, 138);
    const struct
    {
        double hostRate;
        bool redraws;
    } steps[] = {{0.0, false},     {0.0, false},    {22050.0, false}, {std::nan(""), false},
                 {48000.0, false}, {96000.0, true}, {96000.0, false}, {0.0, true},
                 {0.0, false},     {44100.0, true}, {44100.0, false}};
    for (const auto& step : steps)
    {
        hostRate = step.hostRate;
        EXPECT_EQ(panel.refreshIfChanged(), step.redraws) << "host rate " << step.hostRate;
    }
}
