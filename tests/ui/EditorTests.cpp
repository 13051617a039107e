#include "engine/Processor.h"
#include "support/LogCapture.h"
#include "ui/Editor.h"

#include <gtest/gtest.h>

#include <memory>

TEST(Editor, IsAFixedSizePanelOfTheDesignAtHalfScale)
{
    Processor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
    ASSERT_NE(dynamic_cast<Editor*>(editor.get()), nullptr);
    EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(0, 0, 1250, 200));
    EXPECT_FALSE(editor->isResizable());

    ASSERT_EQ(editor->getNumChildComponents(), 1);
    auto* panel = editor->getChildComponent(0);
    EXPECT_NE(dynamic_cast<MainPanel*>(panel), nullptr);
    EXPECT_EQ(panel->getBounds(), editor->getLocalBounds());
    EXPECT_EQ(&panel->getLookAndFeel(), &editor->getLookAndFeel());
    EXPECT_EQ(panel->findColour(juce::TextEditor::backgroundColourId).getARGB(), 0x00000000u);
}

namespace
{
// Watches a component of the editor being deleted and notes what its look-and-feel was then.
struct DeletionWatch : juce::ComponentListener
{
    void componentBeingDeleted(juce::Component& component) override
    {
        deleted = true;
        usedDefaultLookAndFeel = &component.getLookAndFeel() == &juce::LookAndFeel::getDefaultLookAndFeel();
    }

    bool deleted = false;
    bool usedDefaultLookAndFeel = false;
};
} // namespace

// The panel and everything in it go while the editor's look-and-feel still exists but is no longer
// installed: nothing is left pointing at it when it is destroyed.
TEST(Editor, ClosingDetachesTheLookAndFeelBeforeThePanelGoes)
{
    Processor processor;
    LogCapture log;
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
    auto* panel = editor->getChildComponent(0);
    DeletionWatch panelWatch, controlWatch;
    panel->addComponentListener(&panelWatch);
    auto* control = panel->findChildWithID("outputLevelControl");
    ASSERT_NE(control, nullptr);
    control->addComponentListener(&controlWatch);

    editor.reset();
    EXPECT_TRUE(panelWatch.deleted);
    EXPECT_TRUE(panelWatch.usedDefaultLookAndFeel);
    EXPECT_TRUE(controlWatch.deleted);
    // Where JUCE's assertions are compiled in (the sanitizer build), a look-and-feel deleted while
    // in use would say so here.
    EXPECT_TRUE(log.juceAssertions.isEmpty()) << log.juceAssertions.joinIntoString("\n");
}
