#include "ColourCensus.h"
#include "HostedAudioThread.h"
#include "HostedBundle.h"
#include "HostedEditorWindow.h"
#include "HostedPluginLoader.h"
#include "display/TestDisplay.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <optional>
#include <thread>
#include <unordered_map>

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <time.h>
#endif

// The built bundle's editor opened the way a host opens it, in a real window on a real display.
namespace
{
constexpr int editorWidth = 1250, editorHeight = 200;

juce::File screenshotFile(const juce::String& name)
{
#if JUCE_WINDOWS
    const juce::String platform = "windows";
#else
    const juce::String platform = "linux";
#endif
    return juce::File(HALCYRA_SCREENSHOT_DIR).getChildFile(name + "-" + platform + ".png");
}

bool writePng(const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream(image, stream);
}

// CPU time this thread, the host's message thread, spent while running its message loop for a time.
double messageLoopCpuMs(int milliseconds)
{
    const auto threadCpuMs = []
    {
#if JUCE_WINDOWS
        FILETIME created, exited, kernel, user;
        GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
        const auto ticks = [](FILETIME t)
        { return (static_cast<double>(t.dwHighDateTime) * 4294967296.0) + t.dwLowDateTime; };
        return (ticks(kernel) + ticks(user)) / 10000.0;
#else
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
#endif
    };
    const double before = threadCpuMs();
    runMessageLoopFor(milliseconds);
    return threadCpuMs() - before;
}

struct HostedEditor : ::testing::Test, HostedEditorWindow
{
    void SetUp() override
    {
        errorsBefore = TestDisplay::errorCount();
        juce::String error;
        plugin = HostedPluginLoader::load(juce::File(hostedBundlePath()), 48000.0, 512, error);
        ASSERT_NE(plugin, nullptr) << error;
        plugin->prepareToPlay(48000.0, 512);
        audio = std::make_unique<HostedAudioThread>(*plugin);
    }

    void TearDown() override
    {
        closeEditor();
        audio.reset();
        if (plugin != nullptr)
            plugin->releaseResources();
        plugin.reset();
        EXPECT_EQ(TestDisplay::errorCount(), errorsBefore) << "the window system reported errors";
    }

    void openEditor() { open(*plugin, {100, 100}); }

    void closeEditor()
    {
        close();
        runMessageLoopFor(200);
    }

    // The window's pixels once they look drawn, or false when the time is up first.
    static bool captureWhenDrawn(void* nativeWindow, const DrawnLike& drawnLike, juce::Image& shot)
    {
        return runUntil(
            [&]
            {
                shot = TestDisplay::capture(nativeWindow);
                return drawnLike(census(shot));
            },
            10000);
    }

    // The same, written to the build tree for review.
    static juce::Image screenshot(void* nativeWindow, const juce::String& name, const DrawnLike& drawnLike)
    {
        juce::Image shot;
        const bool drawn = captureWhenDrawn(nativeWindow, drawnLike, shot);
        const auto colours = census(shot);
        const auto file = screenshotFile(name);
        EXPECT_TRUE(writePng(shot, file)) << file.getFullPathName();
        std::cout << "screenshot " << file.getFullPathName() << ": " << shot.getWidth() << " x "
                  << shot.getHeight() << ", " << colours.distinct << " colours, the commonest (#"
                  << juce::String::toHexString(colours.commonest).paddedLeft('0', 6) << ") on "
                  << juce::roundToInt(100.0 * colours.commonestShare) << "% of it\n";
        EXPECT_TRUE(drawn) << name << " does not look drawn";
        return shot;
    }

    int errorsBefore = 0;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<HostedAudioThread> audio;
};
} // namespace

TEST_F(HostedEditor, ShowsItsFixedSizeFaceWhileAudioRuns)
{
    ASSERT_NO_FATAL_FAILURE(openEditor());
    const int blocksBefore = audio->blocks();
    EXPECT_EQ(editor->getWidth(), editorWidth);
    EXPECT_EQ(editor->getHeight(), editorHeight);

    const auto shot = screenshot(pluginWindow(), "editor", editorLike);
    EXPECT_EQ(shot.getWidth(), editorWidth);
    EXPECT_EQ(shot.getHeight(), editorHeight);

    // A host that drags its window larger: the plug-in says it cannot resize, and its window keeps its size.
    window->setSize(editorWidth + 150, editorHeight + 100);
    runMessageLoopFor(300);
    const auto after = TestDisplay::describe(pluginWindow()).screenBounds;
    EXPECT_EQ(after.getWidth(), editorWidth);
    EXPECT_EQ(after.getHeight(), editorHeight);

    EXPECT_GT(audio->blocks(), blocksBefore) << "no audio processed while the editor was open";
    EXPECT_TRUE(audio->allFinite());
    EXPECT_GT(audio->peak(), 0.1f);
}

TEST_F(HostedEditor, InfoButtonOpensTheAboutBoxThatEscapeCloses)
{
    ASSERT_NO_FATAL_FAILURE(openEditor());
    const auto editorArea = TestDisplay::describe(pluginWindow()).screenBounds;
    juce::Image editorShot;
    ASSERT_TRUE(captureWhenDrawn(pluginWindow(), editorLike, editorShot)) << "the editor does not look drawn";

    // The info button sits at (1225, 25), 16 x 15 pixels, in the editor's corner.
    TestDisplay::click(editorArea.getPosition() + juce::Point<int>(1225 + 8, 25 + 7));
    void* about = nullptr;
    ASSERT_TRUE(
        runUntil([&] { return (about = TestDisplay::findWindow("About Halcyra")) != nullptr; }, 10000))
        << "no window titled About Halcyra";
    const auto shot = screenshot(about, "about", aboutLike);
    EXPECT_EQ(shot.getWidth(), 300);
    EXPECT_EQ(shot.getHeight(), 275);
    const auto facts = TestDisplay::describe(about);
    EXPECT_NEAR(facts.screenBounds.getCentreX(), editorArea.getCentreX(), 1);
    EXPECT_NEAR(facts.screenBounds.getCentreY(), editorArea.getCentreY(), 1);
    EXPECT_TRUE(facts.asksForTitleBar);
    EXPECT_FALSE(facts.resizable);

    TestDisplay::pressEscape();
    EXPECT_TRUE(runUntil([] { return TestDisplay::findWindow("About Halcyra") == nullptr; }, 5000))
        << "Escape left the about box open";
}

// Hosts close a plug-in window by hiding their own and keep the view. While hidden, the editor
// leaves the message thread alone although audio plays; shown again, its first picture is the
// present one, not the one it was hidden with.
TEST_F(HostedEditor, AHiddenWindowCostsNothingAndShowsThePresentPictureAtOnce)
{
    // Thread times come in steps of 10 ms under Wine, and its own upkeep varies from second to
    // second: many short rounds, shown and hidden in turn, so that drift falls on both alike.
    constexpr int rounds = 6;
    constexpr int roundMs = 1000;
    // The host's own upkeep, and the engine's monitors, with no editor.
    double closedMs = 0.0;
    for (int round = 0; round < rounds; ++round)
        closedMs += messageLoopCpuMs(roundMs);
    ASSERT_NO_FATAL_FAILURE(openEditor());
    void* plugin = pluginWindow();
    juce::Image playing;
    ASSERT_TRUE(captureWhenDrawn(plugin, editorLike, playing)) << "the editor does not look drawn";

    void* host = window->getPeer()->getNativeHandle();
    double shownMs = 0.0;
    double hiddenMs = 0.0;
    const int blocksBefore = audio->blocks();
    for (int round = 0; round < rounds; ++round)
    {
        shownMs += messageLoopCpuMs(roundMs);
        TestDisplay::setMapped(host, false);
        runMessageLoopFor(300);
        hiddenMs += messageLoopCpuMs(roundMs);
        TestDisplay::setMapped(host, true);
        runMessageLoopFor(300);
    }
    EXPECT_GT(audio->blocks(), blocksBefore) << "no audio processed while hidden";
    std::cout << "message thread CPU over " << rounds * roundMs / 1000 << " s: " << closedMs
              << " ms without an editor, " << shownMs << " ms shown, " << hiddenMs << " ms hidden\n";
    // What remains is JUCE's and the host's upkeep of an open view (under Wine, where every timer
    // message is a round trip to its server, about 40 % of a shown one); a hidden editor that went
    // on with its ticks costs as much as a shown one.
    EXPECT_LT(hiddenMs - closedMs, 0.7 * (shownMs - closedMs)) << "the hidden editor goes on working";

    // The transport stops while the window is hidden: meters and spectra fall to rest unseen.
    TestDisplay::setMapped(host, false);
    audio->setSilent(true);
    runMessageLoopFor(2500);
    TestDisplay::setMapped(host, true);
    // Looked at often: a stale picture would show until the panel's next look at its window.
    juce::Image first;
    const auto end = juce::Time::getMillisecondCounter() + 10000;
    while (!editorLike(census(first = TestDisplay::capture(plugin))) &&
           juce::Time::getMillisecondCounter() < end)
        runMessageLoopFor(5);
    ASSERT_TRUE(editorLike(census(first))) << "the editor shown again does not look drawn";
    runMessageLoopFor(1500);
    const auto later = TestDisplay::capture(plugin);
    ASSERT_EQ(later.getBounds(), first.getBounds());
    // What the tone lit up on the picture before, the first picture after showing no longer shows.
    EXPECT_GT(differingPixels(playing, later), 2000);
    EXPECT_LT(differingPixels(first, later), 200) << "the first picture shown again was a stale one";
}
