#pragma once

#include "engine/AppState.h"
#include "ui/MainPanel.h"
#include "ui/StylesStore.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

class Processor;

// The plug-in's editor window: the theme, its look-and-feel and the main panel that covers it.
class Editor : public juce::AudioProcessorEditor
{
public:
    Editor(Processor& processor, AppState& appState);
    ~Editor() override;

private:
    void initMainPanel(AppState& appState);
    void launchAboutBox(const AppState& appState);

    juce::LookAndFeel_V4 lookAndFeel;
    StylesStore styles;
    std::unique_ptr<MainPanel> mainPanel;
    // The about boxes this editor opened; JUCE deletes a dismissed one, which clears its pointer.
    std::vector<juce::Component::SafePointer<juce::DialogWindow>> aboutBoxes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Editor)
};
