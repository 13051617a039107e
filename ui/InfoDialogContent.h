#pragma once

#include "engine/AppState.h"
#include "ui/StylesStore.h"
#include "ui/controls/ExtendedImageComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The about box's face: the product's name and version, the maker's site, contact and notices, the
// trademark line of the format the host loaded, and the logo, which links to the site as well.
// Each child carries its member's name as component ID.
class InfoDialogContent : public juce::Component
{
public:
    InfoDialogContent(const StylesStore& styles, const AppState& appState);
    ~InfoDialogContent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Lines of the editor's current font plus its line spacing each, and its top indent above and
    // below: the spacing is added to the font height, not multiplied with it.
    static float getTextBlockHeight(const juce::TextEditor& editor, int lineCount);

private:
    void initTitleText();
    void initWebsiteLink();
    void initDocumentationLink();
    void initContactText();
    void initTrademarkText(const AppState& appState);
    void initLogo();

    std::unique_ptr<juce::TextEditor> makeTextBlock(const juce::Font& font, const char* id);
    std::unique_ptr<juce::HyperlinkButton> makeLink(const juce::String& text, const juce::URL& target,
                                                    const char* id);

    float fontUnit = 12.0f;
    float scale = 0.0f;
    juce::URL websiteUrl;
    juce::URL noticesUrl;
    std::unique_ptr<juce::TextEditor> contactText;
    std::unique_ptr<juce::TextEditor> trademarkText;
    std::unique_ptr<juce::TextEditor> titleText;
    std::unique_ptr<ExtendedImageComponent> logo;
    std::unique_ptr<juce::HyperlinkButton> websiteLink;
    std::unique_ptr<juce::HyperlinkButton> documentationLink;
    const StylesStore* styles;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(InfoDialogContent)
};
