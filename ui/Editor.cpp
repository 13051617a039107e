#include "ui/Editor.h"

#include "engine/Processor.h"
#include "ui/Theme.h"

Editor::Editor(Processor& processor, AppState& appState) : juce::AudioProcessorEditor(processor)
{
    applyTheme(styles, lookAndFeel);
    setLookAndFeel(&lookAndFeel);
    initMainPanel(appState);

    const int width = static_cast<int>(std::lroundf(styles.dimension(StyleDimension::mainPanelWidth) *
                                                    styles.dimension(StyleDimension::scale)));
    const int height = static_cast<int>(std::lroundf(styles.dimension(StyleDimension::mainPanelHeight) *
                                                     styles.dimension(StyleDimension::scale)));
    mainPanel->setBounds(0, 0, width, height);
    setSize(width, height);
}

Editor::~Editor()
{
    setLookAndFeel(nullptr);
    // The panel and everything in it go before the theme and the look-and-feel they draw with.
    mainPanel.reset();
}

void Editor::initMainPanel(AppState& appState)
{
    auto openAboutBox = [] {};
    mainPanel = std::make_unique<MainPanel>(styles, appState, std::move(openAboutBox));
    addAndMakeVisible(*mainPanel);
}

// Beside the editor, so that the engine needs none of the editor's headers.
juce::AudioProcessorEditor* Processor::createEditor()
{
    return new Editor(*this, getAppState());
}
