#include "ui/Editor.h"

#include "engine/Processor.h"
#include "ui/InfoDialogContent.h"
#include "ui/Theme.h"

#include <algorithm>

Editor::Editor(Processor& processor, AppState& appState) : juce::AudioProcessorEditor(processor)
{
    applyTheme(styles, lookAndFeel);
    setLookAndFeel(&lookAndFeel);
    initMainPanel(appState);

    const int width = styles.toPixels(styles.dimension(StyleDimension::mainPanelWidth));
    const int height = styles.toPixels(styles.dimension(StyleDimension::mainPanelHeight));
    mainPanel->setBounds(0, 0, width, height);
    setSize(width, height);
}

Editor::~Editor()
{
    // An about box still open draws with this editor's theme and look-and-feel, which go with it.
    for (auto& box : aboutBoxes)
        delete box.getComponent();
    aboutBoxes.clear();

    setLookAndFeel(nullptr);
    // The panel and everything in it go before the theme and the look-and-feel they draw with.
    mainPanel.reset();
}

void Editor::initMainPanel(AppState& appState)
{
    auto openAboutBox = [this, &appState] { launchAboutBox(appState); };
    mainPanel = std::make_unique<MainPanel>(styles, appState, std::move(openAboutBox));
    addAndMakeVisible(*mainPanel);
}

void Editor::launchAboutBox(const AppState& appState)
{
    const int width = styles.toPixels(styles.dimension(StyleDimension::infoDialogWidth));
    const int height = styles.toPixels(styles.dimension(StyleDimension::infoDialogHeight));
    auto content = std::make_unique<InfoDialogContent>(styles, appState);
    content->setBounds(0, 0, width, height);
    content->setLookAndFeel(&getLookAndFeel());

    juce::DialogWindow::LaunchOptions options;
    options.content.setOwned(content.release());
    options.dialogTitle = "About " + juce::String(JucePlugin_Name);
    options.dialogBackgroundColour = getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId);
    options.componentToCentreAround = this;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;

    aboutBoxes.erase(
        std::remove_if(aboutBoxes.begin(), aboutBoxes.end(), [](const auto& box) { return box == nullptr; }),
        aboutBoxes.end());
    auto* box = options.launchAsync();
    // JUCE fits the window to the content inside its own title bar and border, then swaps in the
    // native title bar, which would stretch the content by that frame: fit and centre it again.
    box->setContentComponentSize(width, height);
    box->centreAroundComponent(this, box->getWidth(), box->getHeight());
    aboutBoxes.emplace_back(box);
}

// Beside the editor, so that the engine needs none of the editor's headers.
juce::AudioProcessorEditor* Processor::createEditor()
{
    return new Editor(*this, getAppState());
}
