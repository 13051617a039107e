/*
 * Builds the about box's texts, links and logo in the constructor and places them in resized. The
 * init methods run while fontUnit is still unscaled, so fonts come from the plain unit, while
 * resized works out row heights from the scaled one. The layout is a top band with logo and title,
 * then a stack of rows that shrink to nothing when the height runs out.
 */
#include "ui/InfoDialogContent.h"

#include "ui/EmbeddedImage.h"
#include "ui/Juce8Compat.h"

#include <algorithm>
#include <cmath>

namespace
{
// The maker's addresses: reserved example names, so nothing reaches a real site or person.
constexpr const char* websiteHost = "korveth.example.com";
constexpr const char* noticesAddress = "http://korveth.example.com/halcyra/notices";
constexpr const char* supportAddress = "support@korveth.example.com";

// The logo is drawn this many pixels high, whatever the image's own size.
constexpr float logoHeight = 60.0f;

// Other wrapper types, such as a standalone build, get an empty string; the text block is still
// created and still takes its row.
juce::String trademarkFor(juce::AudioProcessor::WrapperType wrapperType)
{
    switch (wrapperType)
    {
    case juce::AudioProcessor::wrapperType_VST3:
        return "VST is a registered trademark of Steinberg Media Technologies GmbH";
    case juce::AudioProcessor::wrapperType_AudioUnit:
        return "Audio Unit is a registered trademark of Apple Inc.";
    default:
        return {};
    }
}
} // namespace

// Keeps a pointer to the styles, which paint and resized read again, so the store must outlive
// this component. appState is read only during construction.
InfoDialogContent::InfoDialogContent(const StylesStore& stylesStore, const AppState& appState)
    : websiteUrl("http://" + juce::String(websiteHost)), noticesUrl(juce::String(noticesAddress)),
      styles(&stylesStore)
{
    initTitleText();
    initWebsiteLink();
    initDocumentationLink();
    initContactText();
    initTrademarkText(appState);
    initLogo();

    // The children keep the fonts they were built with; the layout works in the scaled unit.
    scale = styles->dimension(StyleDimension::scale);
    fontUnit *= scale;
}

InfoDialogContent::~InfoDialogContent() = default;

std::unique_ptr<juce::TextEditor> InfoDialogContent::makeTextBlock(const juce::Font& font, const char* id)
{
    auto editor = std::make_unique<juce::TextEditor>();
    editor->setComponentID(id);
    editor->setReadOnly(true);
    editor->setMultiLine(true, true);
    editor->setCaretVisible(false);
    editor->setJustification(juce::Justification::topLeft);
    editor->setLineSpacing(1.2f);
    // The font and text colour apply to text added later, so callers insert their text after this
    // method returns.
    editor->setFont(font);
    editor->setColour(juce::TextEditor::textColourId, styles->colour(StyleColour::text));
    editor->setBorder(juce::BorderSize<int>(0));
    return editor;
}

std::unique_ptr<juce::HyperlinkButton> InfoDialogContent::makeLink(const juce::String& text,
                                                                   const juce::URL& target, const char* id)
{
    auto link = std::make_unique<juce::HyperlinkButton>(text, target);
    link->setComponentID(id);
    link->setColour(juce::HyperlinkButton::textColourId, styles->colour(StyleColour::text));
    // The false stops the button from sizing its font to its own height, which resized makes much
    // taller than a line of text.
    link->setFont(juce::FontOptions(fontUnit, juce::Font::underlined), false, juce::Justification::topLeft);
    return link;
}

void InfoDialogContent::initTitleText()
{
    titleText = makeTextBlock(juce::FontOptions(1.5f * fontUnit, juce::Font::bold), "titleText");
    // setFont affects only text inserted after it, so the name goes in before the smaller font is
    // set.
    titleText->insertTextAtCaret(juce::String(JucePlugin_Name) + "\n");
    // The second line's font stays the editor's current one, which the layout measures.
    titleText->setFont(juce::FontOptions(1.1f * fontUnit, juce::Font::bold));
    titleText->insertTextAtCaret("V" + juce::String(JucePlugin_VersionString));
    addAndMakeVisible(*titleText);
}

void InfoDialogContent::initWebsiteLink()
{
    websiteLink = makeLink(websiteHost, websiteUrl, "websiteLink");
    addAndMakeVisible(*websiteLink);
}

void InfoDialogContent::initDocumentationLink()
{
    documentationLink = makeLink("Documentation", noticesUrl, "documentationLink");
    addAndMakeVisible(*documentationLink);
}

void InfoDialogContent::initContactText()
{
    contactText = makeTextBlock(juce::FontOptions(fontUnit), "contactText");
    // This makes four lines, counting the blank one; resized measures the block for four, so
    // change both together.
    contactText->setText(juce::String(supportAddress) + "\n\nAll rights reserved.\nCopyright 2023-2025 " +
                             JucePlugin_Manufacturer,
                         true);
    addAndMakeVisible(*contactText);
}

void InfoDialogContent::initTrademarkText(const AppState& appState)
{
    trademarkText = makeTextBlock(juce::FontOptions(fontUnit), "trademarkText");
    trademarkText->setText(trademarkFor(appState.wrapperType), true);
    addAndMakeVisible(*trademarkText);
}

void InfoDialogContent::initLogo()
{
    logo = std::make_unique<ExtendedImageComponent>();
    logo->setComponentID("logo");
    logo->setImage(embeddedImage("aboutLogo"));
    // resized gives the logo bounds in the image's own proportions, so filling them does not
    // distort it unless the column or band is clipped.
    logo->setImagePlacement(juce::RectanglePlacement::stretchToFit);
    logo->setResamplingQuality(juce::Graphics::highResamplingQuality);
    logo->setLink(websiteUrl);
    addAndMakeVisible(*logo);
}

// Estimates the height from a line count instead of the laid-out text, using the editor's current
// font and counting the top indent once above and once below.
float InfoDialogContent::getTextBlockHeight(const juce::TextEditor& editor, int lineCount)
{
    return (editor.getFont().getHeight() + editor.getLineSpacing()) * static_cast<float>(lineCount) +
           2.0f * static_cast<float>(editor.getTopIndent());
}

void InfoDialogContent::paint(juce::Graphics& g)
{
    g.fillAll(styles->colour(StyleColour::dialogBackground));
}

void InfoDialogContent::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    const int margin = static_cast<int>(std::lroundf(styles->dimension(StyleDimension::infoDialogMargin)));

    // The top band holds the logo and the title.
    const int band = std::min(height, 2 * margin + static_cast<int>(logoHeight));

    // A picture of the image's proportions, logoHeight high; an image without height takes no width.
    const auto& image = logo->getImage();
    // A 200 by 100 image gives 2 * 60 = 120; with a margin of 20 the column is then 160 wide. The
    // height test avoids a division by zero.
    const int pictureWidth =
        image.getHeight() > 0
            ? static_cast<int>(std::lroundf(static_cast<float>(image.getWidth()) /
                                            static_cast<float>(image.getHeight()) * logoHeight))
            : 0;
    const int logoColumn = 2 * margin + pictureWidth;
    const int clippedColumn = std::min(width, logoColumn);
    logo->setBounds(margin, margin, std::max(clippedColumn - 2 * margin, 0), std::max(band - 2 * margin, 0));

    const float titleHeight = getTextBlockHeight(*titleText, 3);
    // The title starts half a margin inside the column's right edge: x is 150 for a column of 160
    // and a margin of 20.
    titleText->setBounds(
        static_cast<int>(static_cast<float>(clippedColumn) - 0.5f * static_cast<float>(margin)),
        static_cast<int>(static_cast<float>(band / 2) - titleHeight / 2.0f), width - clippedColumn,
        std::max(static_cast<int>(titleHeight), 0));

    // The rows below the band, each centred about the logo column's middle and cut to what is left.
    const float centre = 0.5f * static_cast<float>(logoColumn);
    // The array order is the order on screen and also the order of claim on the height. A text
    // editor insets its text by its left indent, so subtracting that puts the text itself at
    // centre.
    const struct
    {
        juce::Component& child;
        int rowHeight;
        int x;
    } rows[] = {
        {*websiteLink, static_cast<int>(2.8f * fontUnit), static_cast<int>(centre - 1.0f)},
        {*contactText, static_cast<int>(getTextBlockHeight(*contactText, 4)),
         static_cast<int>(centre - static_cast<float>(contactText->getLeftIndent()))},
        {*documentationLink, static_cast<int>((fontUnit + fontUnit) * 2.8f), static_cast<int>(centre - 1.0f)},
        {*trademarkText, static_cast<int>(getTextBlockHeight(*trademarkText, 3)),
         static_cast<int>(centre - static_cast<float>(trademarkText->getLeftIndent()))},
    };

    int y = band;
    int rest = height - band;
    for (const auto& row : rows)
    {
        // With 100 pixels left, rows of 45, 70 and 90 get 45, 55 and 0. band is at most height, so
        // rest starts at zero or more, and the minimum keeps it there.
        const int rowHeight = std::min(row.rowHeight, rest);
        // The inset is the same on both sides: x = 79 in a width of 400 leaves 242.
        row.child.setBounds(row.x, y, std::max(width - 2 * row.x, 0), std::max(rowHeight, 0));
        y += rowHeight;
        rest -= rowHeight;
    }
}
