#include "ColourCensus.h"
#include "HostedAudioThread.h"
#include "HostedBundle.h"
#include "HostedEditorWindow.h"
#include "HostedPluginLoader.h"
#include "display/TestDisplay.h"
#include "support/MessageLoop.h"
#include "ui/PanelLayout.h"

#include <gtest/gtest.h>

#include <array>
#include <iostream>

// Two instances of the built bundle in one host, both editors open in real windows, as on two tracks.
// The host hands every editor the same run loop; closing one editor must leave the other serviced.
namespace
{
// The editor shows the 2500 x 400 design at half size.
juce::Rectangle<int> onEditor(const PanelLayout::DesignRect& r)
{
    return {r.x / 2, r.y / 2, (r.w + 1) / 2, (r.h + 1) / 2};
}

juce::AudioProcessorParameter* outputLevel(juce::AudioPluginInstance& plugin)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName(100) == "Output Level")
            return parameter;
    return nullptr;
}

// One track's instance and its editor in a window of the host's own.
struct Track
{
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<HostedAudioThread> audio;
    HostedEditorWindow shown; // last: it goes before the instance

    void openEditor(juce::Point<int> where) { shown.open(*plugin, where); }
    void closeEditor() { shown.close(); }
    juce::Image capture() const { return TestDisplay::capture(shown.pluginWindow()); }

    juce::Image captureWhenDrawn() const
    {
        juce::Image shot;
        runUntil([&] { return editorLike(census(shot = capture())); }, 10000);
        return shot;
    }
};

// How many pixels of one area a move changes, against a picture taken before it: watched until
// enough have changed, or for a few seconds.
template <typename Move>
int pixelsChangedBy(const Track& track, juce::Rectangle<int> area, int enough, Move move)
{
    const auto before = track.captureWhenDrawn();
    move();
    int most = 0;
    runUntil(
        [&]
        {
            most = std::max(most, differingPixels(before, track.capture(), area));
            return most >= enough;
        },
        5000);
    return most;
}

// Pixels a repaint changes at the least: the knob's pointer turning a quarter of its travel, the
// output meter rising from empty with a tone at -12 dBFS.
constexpr int knobMoved = 100, meterRose = 50;

struct HostedTwoEditors : ::testing::TestWithParam<int>
{
    void SetUp() override
    {
        errorsBefore = TestDisplay::errorCount();
        for (auto& track : tracks)
        {
            juce::String error;
            track.plugin = HostedPluginLoader::load(juce::File(hostedBundlePath()), 48000.0, 512, error);
            ASSERT_NE(track.plugin, nullptr) << error;
            track.plugin->prepareToPlay(48000.0, 512);
        }
    }

    void TearDown() override
    {
        for (auto& track : tracks)
        {
            track.closeEditor();
            track.audio.reset();
            if (track.plugin != nullptr)
                track.plugin->releaseResources();
            track.plugin.reset();
        }
        runMessageLoopFor(200);
        EXPECT_EQ(TestDisplay::errorCount(), errorsBefore) << "the window system reported errors";
    }

    int errorsBefore = 0;
    std::array<Track, 2> tracks;
};
} // namespace

TEST_P(HostedTwoEditors, RemainingEditorFollowsItsParameterAndMetersWhenTheOtherCloses)
{
    auto& closing = tracks[static_cast<size_t>(GetParam())];
    auto& remaining = tracks[static_cast<size_t>(1 - GetParam())];
    ASSERT_NO_FATAL_FAILURE(tracks[0].openEditor({40, 40}));
    ASSERT_NO_FATAL_FAILURE(tracks[1].openEditor({40, 400}));
    auto* level = outputLevel(*remaining.plugin);
    ASSERT_NE(level, nullptr);
    const auto knob = onEditor(PanelLayout::outputLevel);

    // With both open the knob follows the host: what the remaining editor must still do.
    const int whileBothOpen =
        pixelsChangedBy(remaining, knob, knobMoved, [&] { level->setValueNotifyingHost(0.25f); });
    EXPECT_GE(whileBothOpen, knobMoved) << "the knob does not follow the host with both editors open";

    closing.closeEditor();
    runMessageLoopFor(300);
    const int afterClose =
        pixelsChangedBy(remaining, knob, knobMoved, [&] { level->setValueNotifyingHost(1.0f); });
    std::cout << "Output Level knob pixels changed by the host: " << whileBothOpen
              << " with both editors open, " << afterClose << " after the other editor closed\n";
    EXPECT_GE(afterClose, knobMoved) << "the remaining editor does not repaint its knob";

    const int meter =
        pixelsChangedBy(remaining, onEditor(PanelLayout::outputLevelMeter), meterRose,
                        [&] { remaining.audio = std::make_unique<HostedAudioThread>(*remaining.plugin); });
    std::cout << "output meter pixels changed once audio plays: " << meter << "\n";
    EXPECT_GE(meter, meterRose) << "the remaining editor's meters do not follow the audio";
}

INSTANTIATE_TEST_SUITE_P(WhicheverCloses, HostedTwoEditors, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "FirstClosed" : "SecondClosed"; });
