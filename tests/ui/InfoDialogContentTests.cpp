/*
 * Builds the content of the about dialog the way an editor would and checks its layout, texts,
 * links and background. The About fixture creates a processor of a chosen plug-in format, applies
 * the theme, and constructs the content from the styles and the processor's state. The tests then
 * set bounds, which makes the content lay itself out, and look up children by component ID.
 * Painting is checked off screen, into an image.
 */
#include "engine/Processor.h"
#include "support/RectanglePrinter.h"
#include "ui/InfoDialogContent.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A themed store as an editor has one, and the content built from it.
struct About
{
    explicit About(
        juce::AudioProcessor::WrapperType wrapperType = juce::AudioProcessor::wrapperType_Undefined)
    {
        // JUCE gives this type to processors constructed afterwards, so it has to be set before
        // the Processor is made. It is put back right after, or processors in later tests would
        // inherit it.
        juce::AudioProcessor::setTypeOfNextNewPlugin(wrapperType);
        processor = std::make_unique<Processor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
        applyTheme(styles, lookAndFeel);
        content = std::make_unique<InfoDialogContent>(styles, processor->getAppState());
        content->setLookAndFeel(&lookAndFeel);
    }

    // Detaches the look-and-feel while it and the content both still exist.
    ~About() { content->setLookAndFeel(nullptr); }

    // Throws instead of returning null, so a test ends with the ID in its message. A child that
    // exists but is of another type is reported in the same way as a missing one.
    template <typename Child = juce::Component> Child& child(const char* id) const
    {
        auto* found = dynamic_cast<Child*>(content->findChildWithID(id));
        if (found == nullptr)
            throw std::runtime_error(std::string("no child ") + id);
        return *found;
    }

    juce::Rectangle<int> boundsOf(const char* id) const { return child(id).getBounds(); }

    // The order matters: members are destroyed in reverse, so the content goes first, before the
    // styles, look-and-feel and processor it was set up with.
    std::unique_ptr<Processor> processor;
    juce::LookAndFeel_V4 lookAndFeel;
    StylesStore styles;
    std::unique_ptr<InfoDialogContent> content;
};

// The leading dot in the suffixes matters: a subdomain or the bare domain passes, but a longer
// name that merely ends in the same letters does not.
bool isReservedExampleHost(const juce::String& host)
{
    return host.endsWith(".example.com") || host.endsWith(".example.org") || host == "example.com" ||
           host == "example.org";
}
} // namespace

TEST(InfoDialogContent, LaysItsChildrenOutAtEachSize)
{
    using R = juce::Rectangle<int>;
    struct Case
    {
        const char* what;
        int width, height;
        bool logoImage;
        R logo, title, website, contact, documentation, trademark;
    };
    // In the first row the lines under the band start at 124 and stack up: 124 + 16 = 140, + 60 =
    // 200, + 33 = 233, which leaves 275 - 233 = 42 for the trademark. At a height of 150 the
    // contact text gets only 10, and the rows after it sit at 150 with no height. The title starts
    // 16 right of the logo: 32 + 51 + 16 = 99, or 32 + 0 + 16 = 48 when the logo has no width.
    const Case cases[] = {
        {"the about box's own size: the trademark row is cut to the 42 pixels left", 300, 275, true,
         R(32, 32, 51, 60), R(99, 36, 185, 51), R(56, 124, 188, 16), R(53, 140, 194, 60), R(56, 200, 188, 33),
         R(53, 233, 194, 42)},
        {"room for the band alone", 300, 124, true, R(32, 32, 51, 60), R(99, 36, 185, 51), R(56, 124, 188, 0),
         R(53, 124, 194, 0), R(56, 124, 188, 0), R(53, 124, 194, 0)},
        {"below the band's height the band takes it all", 300, 100, true, R(32, 32, 51, 36),
         R(99, 24, 185, 51), R(56, 100, 188, 0), R(53, 100, 194, 0), R(56, 100, 188, 0), R(53, 100, 194, 0)},
        {"rows stop where the content ends", 300, 150, true, R(32, 32, 51, 60), R(99, 36, 185, 51),
         R(56, 124, 188, 16), R(53, 140, 194, 10), R(56, 150, 188, 0), R(53, 150, 194, 0)},
        {"a logo image without height takes no width", 300, 275, false, R(32, 32, 0, 60), R(48, 36, 236, 51),
         R(31, 124, 238, 16), R(28, 140, 244, 60), R(31, 200, 238, 33), R(28, 233, 244, 42)},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        About about;
        // Has to happen before setBounds, because the resize is what lays the children out.
        if (!c.logoImage)
            about.child<juce::ImageComponent>("logo").setImage({});
        about.content->setBounds(0, 0, c.width, c.height);

        EXPECT_EQ(about.boundsOf("logo"), c.logo);
        EXPECT_EQ(about.boundsOf("titleText"), c.title);
        EXPECT_EQ(about.boundsOf("websiteLink"), c.website);
        EXPECT_EQ(about.boundsOf("contactText"), c.contact);
        EXPECT_EQ(about.boundsOf("documentationLink"), c.documentation);
        EXPECT_EQ(about.boundsOf("trademarkText"), c.trademark);
    }
}

TEST(InfoDialogContent, TrademarkLineFollowsTheFormatAndKeepsItsRow)
{
    struct Case
    {
        juce::AudioProcessor::WrapperType wrapperType;
        const char* text;
    };
    const Case cases[] = {
        {juce::AudioProcessor::wrapperType_Undefined, ""},
        {juce::AudioProcessor::wrapperType_VST3,
         "VST is a registered trademark of Steinberg Media Technologies GmbH"},
        {juce::AudioProcessor::wrapperType_AudioUnit, "Audio Unit is a registered trademark of Apple Inc."},
        {juce::AudioProcessor::wrapperType_AAX, ""},
        {juce::AudioProcessor::wrapperType_Standalone, ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::AudioProcessor::getWrapperTypeDescription(c.wrapperType));
        About about(c.wrapperType);
        // Checks the fixture itself: if the type had not reached the processor, the text below
        // would be compared for the wrong format.
        ASSERT_EQ(about.processor->wrapperType, c.wrapperType);
        about.content->setBounds(0, 0, 300, 275);

        EXPECT_EQ(about.child<juce::TextEditor>("trademarkText").getText(), juce::String(c.text));
        // The same bounds are expected for an empty line, so the row's height must not depend on
        // its text.
        EXPECT_EQ(about.boundsOf("trademarkText"), juce::Rectangle<int>(53, 233, 194, 42));
    }
}

TEST(InfoDialogContent, ShowsNameVersionAndOnlyReservedExampleAddresses)
{
    About about;
    const auto& title = about.child<juce::TextEditor>("titleText");
    EXPECT_EQ(title.getText(), "Halcyra\nV1.1.1");
    // The title is measured with its second line's font.
    EXPECT_TRUE(title.getFont().isBold());
    EXPECT_FLOAT_EQ(title.getFont().getHeight(), 13.2f);
    // The layout table above has this same title 51 pixels high, so a change of font or spacing
    // shows up in both tests.
    EXPECT_NEAR(InfoDialogContent::getTextBlockHeight(title, 3), 51.2f, 1e-4f);

    const auto contact = juce::StringArray::fromLines(about.child<juce::TextEditor>("contactText").getText());
    // Fatal, because the lines below index all four entries, the blank one included.
    ASSERT_EQ(contact.size(), 4);
    const auto mailHost = contact[0].fromFirstOccurrenceOf("@", false, false);
    EXPECT_TRUE(contact[0].containsChar('@') && isReservedExampleHost(mailHost)) << contact[0];
    EXPECT_TRUE(contact[1].isEmpty());
    EXPECT_TRUE(contact[2].containsIgnoreCase("all rights reserved")) << contact[2];
    EXPECT_TRUE(contact[3].contains("Korveth")) << contact[3];

    const auto& website = about.child<juce::HyperlinkButton>("websiteLink");
    const auto& documentation = about.child<juce::HyperlinkButton>("documentationLink");
    // The visible text must be the address itself without its scheme, so the label cannot drift
    // from the link.
    EXPECT_EQ(website.getURL().toString(false), "http://" + website.getButtonText());
    EXPECT_TRUE(isReservedExampleHost(website.getURL().getDomain())) << website.getURL().toString(false);
    EXPECT_EQ(documentation.getButtonText(), "Documentation");
    EXPECT_TRUE(isReservedExampleHost(documentation.getURL().getDomain()))
        << documentation.getURL().toString(false);
    EXPECT_NE(documentation.getURL(), website.getURL());

    // The logo links to the site too (its click is tried in a real window, where it has a screen).
    EXPECT_EQ(about.child("logo").getMouseCursor(), juce::MouseCursor(juce::MouseCursor::PointingHandCursor));
}

TEST(InfoDialogContent, FillsItselfWithTheDialogBackground)
{
    About about;
    about.content->setBounds(0, 0, 300, 275);
    juce::Image image(juce::Image::ARGB, 300, 275, true);
    {
        // The Graphics lives in its own block so that drawing is finished before pixels are read
        // back.
        juce::Graphics g(image);
        // Red lies underneath so that a corner the content fails to paint shows up as red instead
        // of passing by chance.
        g.fillAll(juce::Colours::red);
        about.content->paintEntireComponent(g, false);
    }
    // Corners that no child covers.
    for (const auto& at : {juce::Point<int>(0, 0), juce::Point<int>(299, 0), juce::Point<int>(0, 274),
                           juce::Point<int>(299, 274)})
        EXPECT_EQ(image.getPixelAt(at.x, at.y), juce::Colour(0xff000000)) << at.toString();
}
