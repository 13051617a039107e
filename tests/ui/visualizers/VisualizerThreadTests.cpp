#include "engine/ParameterIds.h"
#include "engine/Processor.h"
#include "support/HostThreads.h"
#include "support/MessageLoop.h"
#include "support/SetParameter.h"
#include "tests/ui/visualizers/VisualizerTestSupport.h"
#include "ui/MainPanel.h"
#include "ui/visualizers/EqVisualizationPanel.h"
#include "ui/visualizers/SpectrumVisualizer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace VisualizerTestSupport;
namespace id = ParameterIds;

// The writer replaces the whole history with one of two tones, over and over: a copy that overlapped
// a write would hold parts of both. Each update forgets the past, so the display holds exactly the
// spectrum of one tone, or of nothing yet.
TEST(VisualizerThreads, AnOverlappingCopyNeverReachesTheSpectrum)
{
    ThemedStyles themed;
    const std::array<float, 4> range{20.0f, 20000.0f, -100.0f, 0.0f};
    const auto toneA = binTone(100, 0.5f);
    const auto toneB = binTone(300, 0.25f);
    const auto spectrumOf = [&](const juce::AudioBuffer<float>& tone)
    {
        SampleRingBuffer ring(2048);
        ring.push(tone);
        SpectrumVisualizer display(themed.styles, ring, juce::Colours::white, 2.0f, range);
        display.update(1.0e9f);
        return display.getSmoothedMagnitudes();
    };
    const auto spectrumA = spectrumOf(toneA);
    const auto spectrumB = spectrumOf(toneB);
    const std::array<float, SpectrumVisualizer::numBins> nothing{};

    SampleRingBuffer ring(2048);
    SpectrumVisualizer display(themed.styles, ring, juce::Colours::white, 2.0f, range);
    display.setSize(277, 138);
    std::atomic<bool> running{true};
    std::thread writer(
        [&]
        {
            for (int i = 0; running.load(); ++i)
            {
                ring.push((i & 1) != 0 ? toneB : toneA);
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        });

    for (int i = 0; i < 400; ++i)
    {
        display.update(1.0e9f);
        const auto& seen = display.getSmoothedMagnitudes();
        ASSERT_TRUE(seen == spectrumA || seen == spectrumB || seen == nothing) << "update " << i;
    }
    running.store(false);
    writer.join();
}

// The whole editor's face against a running processor: the audio thread writes the histories and
// the monitors, automation moves the EQ and the crossovers from another thread, and the message
// thread ticks, polls and paints. Run under ThreadSanitizer as well.
TEST(VisualizerThreads, HistoriesMonitorsAndListenersAgainstTheMessageThread)
{
    Processor processor;
    processor.prepareToPlay(48000.0, 256);
    ThemedStyles themed;
    auto panel = std::make_unique<MainPanel>(themed.styles, processor.getAppState(), [] {});
    panel->setBounds(0, 0, 1250, 200);
    auto* eq = dynamic_cast<EqVisualizationPanel*>(panel->findChildWithID("eqVisualizationPanel"));
    auto* input = dynamic_cast<SpectrumVisualizer*>(panel->findChildWithID("inputSpectrum"));
    ASSERT_NE(eq, nullptr);
    ASSERT_NE(input, nullptr);
    const auto flatCurve = pathPoints(eq->getFilterVisualizer().getCurvePath());

    {
        AudioThread audio(processor);
        AutomationThread automation(processor,
                                    {id::lowCutFrequency, id::lowCutSlope, id::bellFrequency, id::bellGain,
                                     id::bellQ, id::highShelfFrequency, id::highShelfGain,
                                     id::deEsserLeftCrossover, id::deEsserRightCrossover},
                                    3);
        juce::Image frame(juce::Image::ARGB, 1250, 200, true);
        for (int i = 0; i < 10; ++i)
        {
            runMessageLoopFor(30);
            juce::Graphics g(frame);
            panel->paintEntireComponent(g, false);
        }
    }
    runMessageLoopFor(60);

    EXPECT_NE(pathPoints(eq->getFilterVisualizer().getCurvePath()), flatCurve);
    EXPECT_GT(input->getSmoothedMagnitudes()[6], 1.0f); // about 140 Hz
    EXPECT_TRUE(allFinite(pathPoints(input->getPath())));
    panel.reset();
}
