/*
 * Opens the plug-in's editor in a real window, clicks its info button and checks the about box
 * that appears, both through JUCE's own objects and through what the window system reports.
 * ShownEditor puts the editor on the desktop, and its openAboutBox clicks and then polls with
 * runUntil until theAboutBox and isOnScreen agree. Input goes out through TestDisplay and comes
 * back as ordinary events, so a test has to run the message loop before it looks at a result.
 * TestDisplay::open must have succeeded beforehand, and the window counts assume that no other
 * windows are showing.
 */
#include "TestDisplay.h"

#include "engine/Processor.h"
#include "support/MessageLoop.h"
#include "support/RectanglePrinter.h"
#include "ui/controls/ExtendedImageComponent.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
// Runs the message loop, X events included, until the condition holds; false when time runs out.
bool runUntil(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    // The condition is tested before the clock, so one that already holds returns true without
    // dispatching a message.
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        // The call returns false when nothing was waiting; the short sleep then keeps the loop
        // from spinning at full load.
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    }
    return true;
}

// Searches depth first and returns the first match, or null. The parent's own ID is not tested,
// only those of its descendants.
juce::Component* findById(juce::Component& parent, const juce::String& id)
{
    for (auto* child : parent.getChildren())
    {
        if (child->getComponentID() == id)
            return child;
        if (auto* found = findById(*child, id))
            return found;
    }
    return nullptr;
}

// The about box on screen, when exactly one top-level window is open.
juce::DialogWindow* theAboutBox()
{
    // The editor is a plain component on the desktop, not a TopLevelWindow, so it does not count
    // here. With two boxes open the answer is null, which makes a duplicate box fail the tests.
    if (juce::TopLevelWindow::getNumTopLevelWindows() != 1)
        return nullptr;
    return dynamic_cast<juce::DialogWindow*>(juce::TopLevelWindow::getTopLevelWindow(0));
}

bool isOnScreen(juce::Component* window)
{
    // Two viewable windows are the editor and the box. JUCE can call the box showing before the
    // window system has mapped it, hence the count as well.
    return window != nullptr && window->isShowing() && window->getPeer() != nullptr &&
           TestDisplay::countWindows(true) == 2;
}

// The plug-in's editor in a desktop window of its own, as a host shows it.
struct ShownEditor
{
    // Sets the position and visibility before the editor gets its native window, then waits until
    // that window is viewable. A timeout leaves shown false, which each test asserts on first.
    ShownEditor()
    {
        editor.reset(processor.createEditor());
        editor->setTopLeftPosition(150, 300);
        editor->setVisible(true);
        editor->addToDesktop(0);
        shown = runUntil([] { return TestDisplay::countWindows(true) == 1; });
    }

    void clickInfoButton() const
    {
        // A failed ASSERT leaves only this function; the test itself goes on and fails later, when
        // no box shows.
        auto* button = findById(*editor, "infoButton");
        ASSERT_NE(button, nullptr);
        TestDisplay::click(button->getScreenBounds().getCentre());
    }

    // Clicks the info button and waits for the about box to show.
    juce::DialogWindow* openAboutBox() const
    {
        clickInfoButton();
        // Each poll overwrites box, so the caller gets the last answer: null if there was no
        // single dialog window by then.
        juce::DialogWindow* box = nullptr;
        runUntil([&box] { return isOnScreen(box = theAboutBox()); });
        return box;
    }

    // Declared before the editor so that it is destroyed after it: an editor refers to its
    // processor for as long as it lives.
    Processor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    bool shown = false;
};
} // namespace

TEST(AboutBoxWindow, EachClickOnTheInfoButtonOpensANewCentredFixedBoxThatEscapeCloses)
{
    ShownEditor shown;
    ASSERT_TRUE(shown.shown) << "the editor's window never showed";
    const auto editorCentre = shown.editor->getScreenBounds().getCentre();

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE("opening number " + std::to_string(round + 1));
        // The pointer turns null when JUCE deletes the box, which is how the closing is noticed
        // below.
        juce::Component::SafePointer<juce::DialogWindow> box(shown.openAboutBox());
        ASSERT_NE(box, nullptr) << "no about box showed";

        const auto facts = TestDisplay::describe(box->getPeer()->getNativeHandle());
        EXPECT_EQ(facts.title, "About Halcyra");
        EXPECT_EQ(box->getName(), "About Halcyra");
        ASSERT_NE(box->getContentComponent(), nullptr);
        EXPECT_EQ(box->getContentComponent()->getBounds(), juce::Rectangle<int>(0, 0, 300, 275));
        EXPECT_EQ(facts.screenBounds.getWidth(), 300);
        EXPECT_EQ(facts.screenBounds.getHeight(), 275);
        EXPECT_EQ(box->getBackgroundColour(), juce::Colour(0xff000000));
        // One pixel of tolerance, because an odd height such as 275 has no whole-numbered centre.
        EXPECT_LE(facts.screenBounds.getCentre().getDistanceFrom(editorCentre), 1)
            << facts.screenBounds.toString();
        EXPECT_TRUE(box->isUsingNativeTitleBar());
        EXPECT_TRUE(facts.asksForTitleBar);
        EXPECT_FALSE(box->isResizable());
        EXPECT_FALSE(facts.resizable);
        EXPECT_TRUE(box->isCurrentlyModal());

        // While it is open, the editor behind it takes no clicks: still one box.
        shown.clickInfoButton();
        // Gives a wrongly accepted click time to open a second box before the check.
        runMessageLoopFor(300);
        EXPECT_EQ(theAboutBox(), box.getComponent());

        TestDisplay::pressEscape();
        EXPECT_TRUE(runUntil([&box] { return box == nullptr; })) << "Escape left the box open";
        EXPECT_EQ(juce::TopLevelWindow::getNumTopLevelWindows(), 0);
        // The server may drop the box's window later than JUCE deletes the component, so this
        // polls instead of counting once.
        EXPECT_TRUE(runUntil([] { return TestDisplay::countWindows(true) == 1; }));
    }
}

TEST(AboutBoxWindow, ClosingTheEditorClosesTheAboutBoxItOpened)
{
    struct Case
    {
        const char* what;
        bool dismissFirst;
    };
    const Case cases[] = {
        {"the box still open", false},
        {"the box dismissed with Escape, not yet deleted by JUCE", true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Unmapped windows are counted too, so anything already there is part of the baseline and
        // only a leftover from this case shows as a difference.
        const int windowsBefore = TestDisplay::countWindows(false);
        auto shown = std::make_unique<ShownEditor>();
        ASSERT_TRUE(shown->shown) << "the editor's window never showed";
        juce::Component::SafePointer<juce::DialogWindow> box(shown->openAboutBox());
        ASSERT_NE(box, nullptr) << "no about box showed";

        if (c.dismissFirst)
        {
            TestDisplay::pressEscape();
            // JUCE hides the box at once and deletes it from a later message: stop in between.
            ASSERT_TRUE(runUntil([&box] { return box == nullptr || !box->isVisible(); }));
            // The wait above also ends if the box is already gone, and then the case would not
            // test what it names.
            ASSERT_NE(box, nullptr) << "JUCE deleted the box before the editor could close";
        }

        // No message is dispatched between this line and the checks, so the box must be deleted
        // during the editor's own destruction, not by a later message.
        shown->editor.reset();
        EXPECT_EQ(box, nullptr);
        EXPECT_EQ(juce::TopLevelWindow::getNumTopLevelWindows(), 0);
        EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), 0);

        // The modal manager's pending update and the server's window list, after the editor is gone.
        runMessageLoopFor(300);
        EXPECT_EQ(TestDisplay::countWindows(true), 0);
        EXPECT_EQ(TestDisplay::countWindows(false), windowsBefore);
        shown.reset();
        runMessageLoopFor(100);
    }
}

TEST(AboutBoxWindow, LogoOpensTheWebsiteOnlyOnAReleaseOverIt)
{
    struct Case
    {
        const char* what;
        // The offsets rely on the logo's size: 20 pixels above its centre is still on it, while 60
        // to the right or 40 below is outside.
        juce::Point<int> releaseOffset; // from the press at the logo's centre
        bool opens;
    };
    const Case cases[] = {
        {"released where it was pressed", {0, 0}, true},
        {"released elsewhere on the logo", {10, -20}, true},
        {"dragged off to the title", {60, 0}, false},
        {"dragged off below", {0, 40}, false},
    };

    ShownEditor shown;
    ASSERT_TRUE(shown.shown) << "the editor's window never showed";
    juce::Component::SafePointer<juce::DialogWindow> box(shown.openAboutBox());
    ASSERT_NE(box, nullptr) << "no about box showed";
    auto* logo = dynamic_cast<ExtendedImageComponent*>(findById(*box, "logo"));
    auto* website = dynamic_cast<juce::HyperlinkButton*>(findById(*box, "websiteLink"));
    ASSERT_TRUE(logo != nullptr && website != nullptr);
    std::vector<juce::URL> opened;
    // Records the address in place of the logo's usual action, so the test can count the openings.
    logo->openLink = [&opened](const juce::URL& url) { opened.push_back(url); };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        opened.clear();
        const auto press = logo->getScreenBounds().getCentre();
        TestDisplay::drag(press, press + c.releaseOffset);
        // The cases that must open nothing need this wait as well, or a late opening would go
        // unseen.
        runMessageLoopFor(300);
        ASSERT_EQ(opened.size(), c.opens ? 1u : 0u);
        if (c.opens)
        {
            EXPECT_EQ(opened.front().toString(false), website->getURL().toString(false));
        }
    }

    TestDisplay::pressEscape();
    EXPECT_TRUE(runUntil([&box] { return box == nullptr; }));
}
