#include "ui/controls/ExtendedImageComponent.h"

#include "support/MouseEvents.h"
#include "ui/EmbeddedImage.h"
#include "ui/controls/StripPictures.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// A linked 300 x 100 image on a clock the test moves by hand; links are counted, never opened.
struct LinkedImage
{
    explicit LinkedImage(juce::uint32 startMs, bool linked = true) : now(startMs)
    {
        image.setImage(picture());
        image.setSize(300, 100);
        // Both callbacks capture this, so the fixture must stay where it was built and not be
        // copied or moved.
        image.clock = [this] { return now; };
        image.openLink = [this](const juce::URL& url) { opened.push_back(url.toString(false)); };
        if (linked)
            image.setLink(juce::URL("https://example.invalid/halcyra"));
    }

    // Red left of x = 100, green up to 150, blue beyond.
    static juce::Image picture()
    {
        juce::Image picture(juce::Image::ARGB, 300, 100, true);
        juce::Graphics g(picture);
        g.setColour(juce::Colours::red);
        g.fillRect(0, 0, 100, 100);
        g.setColour(juce::Colours::lime);
        g.fillRect(100, 0, 50, 100);
        g.setColour(juce::Colours::blue);
        g.fillRect(150, 0, 150, 100);
        return picture;
    }

    // Runs 33 ms ticks until the animation stops (at most `limit`), returning the scales they left.
    std::vector<float> tickUntilIdle(int limit = 20)
    {
        std::vector<float> scales;
        // The limit ends the loop if the animation never stops; the size check in expectScales
        // then fails.
        for (int i = 0; i < limit && image.isAnimating(); ++i)
        {
            now += 33;
            image.timerCallback();
            scales.push_back(image.getCurrentScale());
        }
        return scales;
    }

    juce::MouseEvent at(float x, float y, juce::Point<float> downAt = {150.0f, 50.0f})
    {
        return mouseEventAt(image, {x, y}, downAt);
    }

    juce::uint32 now;
    ExtendedImageComponent image;
    std::vector<juce::String> opened;
};

void expectScales(const std::vector<float>& actual, const std::vector<float>& expected)
{
    // A failed ASSERT leaves only this helper. The expected list must not be empty, as its last
    // entry is compared apart from the rest.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i + 1 < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 5e-7f) << "tick " << i + 1; // the figures have six decimals
    EXPECT_EQ(actual.back(), expected.back()) << "the last tick lands exactly";
}
} // namespace

TEST(ExtendedImageComponent, PressingShrinksAndReleasingOpensTheLinkOnceAndEasesBack)
{
    // The clock wraps after 0xffffffff ms; an animation across the wrap must run as any other.
    for (const juce::uint32 start : {1000u, 0xffffffffu - 40u, 0xffffffffu, 0xffffffffu - 164u})
    {
        // The starts put the wrap at different ticks of the press: never for 1000, on the second
        // tick for -40 (the clock then reads 25), on the first for 0xffffffff itself, and on the
        // fifth for -164, where the clock reads exactly 0 as the animation ends and the release
        // begins.
        SCOPED_TRACE(start);
        LinkedImage fixture(start);
        auto& image = fixture.image;
        EXPECT_EQ(image.getCurrentScale(), 1.0f);

        image.mouseDown(fixture.at(150.0f, 50.0f));
        EXPECT_TRUE(image.isAnimating());
        // The figures fit a 150 ms run in which each tick closes elapsed / 150 of the gap still
        // left. After 33 ms, 0.22 of 0.05 is gone, giving 0.989; after 66 ms, 0.44 of the
        // remaining 0.039, giving 0.97184. The fifth tick, at 165 ms, is past the end and lands on
        // 0.95.
        expectScales(fixture.tickUntilIdle(), {0.989f, 0.97184f, 0.957426f, 0.950891f, 0.95f});
        EXPECT_FALSE(image.isAnimating());
        EXPECT_TRUE(fixture.opened.empty());

        image.mouseUp(fixture.at(150.0f, 50.0f));
        EXPECT_EQ(fixture.opened, std::vector<juce::String>{"https://example.invalid/halcyra"});
        expectScales(fixture.tickUntilIdle(), {0.961f, 0.97816f, 0.992574f, 0.999109f, 1.0f});
        EXPECT_FALSE(image.isAnimating());
        EXPECT_EQ(fixture.opened.size(), 1u);
    }
}

TEST(ExtendedImageComponent, ReleasingOutsideOpensNothingAndEasesBack)
{
    // The component is 300 x 100 with its right edge exclusive, so x = 300 is already outside.
    for (const auto release : {juce::Point<float>{-5.0f, 50.0f}, juce::Point<float>{300.0f, 50.0f},
                               juce::Point<float>{150.0f, 120.0f}, juce::Point<float>{150.0f, -1.0f}})
    {
        SCOPED_TRACE(release.toString());
        LinkedImage fixture(5000);
        auto& image = fixture.image;
        image.mouseDown(fixture.at(150.0f, 50.0f));
        fixture.now += 33;
        image.timerCallback();
        // Released after a single tick, so the way back starts from an unfinished press, not from
        // 0.95.
        image.mouseUp(fixture.at(release.x, release.y));

        const auto scales = fixture.tickUntilIdle();
        EXPECT_TRUE(fixture.opened.empty());
        ASSERT_FALSE(scales.empty());
        EXPECT_EQ(scales.back(), 1.0f);
        EXPECT_FALSE(image.isAnimating());
    }
}

TEST(ExtendedImageComponent, WithoutALinkIgnoresTheMouse)
{
    LinkedImage fixture(1000, false);
    auto& image = fixture.image;
    image.mouseEnter(fixture.at(150.0f, 50.0f));
    image.mouseDown(fixture.at(150.0f, 50.0f));
    image.mouseUp(fixture.at(150.0f, 50.0f));
    image.mouseExit(fixture.at(400.0f, 50.0f));

    EXPECT_FALSE(image.isAnimating());
    EXPECT_EQ(image.getCurrentScale(), 1.0f);
    EXPECT_TRUE(fixture.opened.empty());
    EXPECT_EQ(image.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));

    image.setLink(juce::URL("https://example.invalid/"));
    EXPECT_EQ(image.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::PointingHandCursor));
    // An empty URL takes the link away, and the cursor follows at once without a mouse event.
    image.setLink(juce::URL());
    EXPECT_EQ(image.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));
}

TEST(ExtendedImageComponent, EnteringAimsAtTheRestingScaleSoOneTickEndsIt)
{
    LinkedImage fixture(1000);
    fixture.image.mouseEnter(fixture.at(150.0f, 50.0f));
    EXPECT_TRUE(fixture.image.isAnimating());
    // The scale is already at its target of 1, so one tick ends a run that needs five when there
    // is a gap to close.
    EXPECT_EQ(fixture.tickUntilIdle(), std::vector<float>{1.0f});
}

TEST(ExtendedImageComponent, DrawsPlainAtRestAndScaledAboutItsCentreWhilePressed)
{
    LinkedImage fixture(1000);
    auto& image = fixture.image;
    EXPECT_TRUE(samePixels(paintedBy(image), LinkedImage::picture()));

    image.mouseDown(fixture.at(150.0f, 50.0f));
    fixture.tickUntilIdle();
    // The positions below hold only at exactly 0.95, so another scale ends the test here.
    ASSERT_EQ(image.getCurrentScale(), 0.95f);

    // At 0.95 about (150, 50) the image spans x 7.5 .. 292.5 and y 2.5 .. 97.5; its colour edges at
    // x = 100 and 150 land at 102.5 and 150.
    const auto picture = paintedBy(image);
    // Each edge is probed on both sides, clear of the pixels it blends: the left edge at 7.5 cuts
    // column 7, so columns 6 and 9 are read. The inner edge comes from 150 - 0.95 x 50 = 102.5.
    const struct
    {
        int x, y;
        juce::Colour colour;
    } pixels[] = {
        {6, 50, juce::Colours::transparentBlack},
        {9, 50, juce::Colours::red},
        {101, 50, juce::Colours::red},
        {104, 50, juce::Colours::lime},
        {148, 50, juce::Colours::lime},
        {151, 50, juce::Colours::blue},
        {291, 50, juce::Colours::blue},
        {293, 50, juce::Colours::transparentBlack},
        {151, 1, juce::Colours::transparentBlack},
        {151, 3, juce::Colours::blue},
        {151, 96, juce::Colours::blue},
        {151, 98, juce::Colours::transparentBlack},
    };
    for (const auto& p : pixels)
    {
        SCOPED_TRACE(juce::String(p.x) + ", " + juce::String(p.y));
        EXPECT_EQ(picture.getPixelAt(p.x, p.y).getARGB(), p.colour.getARGB());
    }
}

// At rest the image is rescaled once and kept: what it draws over whatever lies behind must be what
// JUCE's own image component draws, at every display scale, and must follow a new image, size,
// quality, placement or scale.
TEST(ExtendedImageComponent, DrawsAtRestExactlyAsJucesImageComponentDoes)
{
    const auto background = embeddedImage("mainPanelBackground");
    ASSERT_TRUE(background.isValid());
    // A backdrop that the translucent parts of the image must blend with, on a canvas of the
    // component's size in device pixels.
    const auto over =
        [](juce::Rectangle<int> size, float scale, const std::function<void(juce::Graphics&)>& paint)
    {
        const auto device = (size.toFloat() * scale).getSmallestIntegerContainer();
        juce::Image canvas(juce::Image::ARGB, device.getWidth(), device.getHeight(), true);
        juce::Graphics g(canvas);
        g.addTransform(juce::AffineTransform::scale(scale));
        g.setGradientFill(juce::ColourGradient(juce::Colours::orange, 0, 0, juce::Colours::teal,
                                               static_cast<float>(size.getWidth()), 0, false));
        g.fillAll();
        paint(g);
        return canvas;
    };

    using Placement = juce::RectanglePlacement;
    const auto medium = juce::Graphics::mediumResamplingQuality, high = juce::Graphics::highResamplingQuality;
    const struct
    {
        juce::Image image;
        juce::Rectangle<int> size;
        Placement placement;
        juce::Graphics::ResamplingQuality quality;
    } cases[] = {
        {background, {0, 0, 1250, 200}, Placement::stretchToFit, medium},
        {background, {0, 0, 700, 333}, Placement::stretchToFit, medium},
        {background, {0, 0, 700, 333}, Placement::centred, medium},
        {background, {0, 0, 700, 333}, Placement::centred, high},
        {LinkedImage::picture(), {0, 0, 700, 333}, Placement::centred, high},
    };
    ExtendedImageComponent ours;
    juce::ImageComponent theirs;
    // Windows laptops commonly run at 125 % and 175 %.
    for (const float scale : {1.0f, 1.25f, 1.5f, 1.75f, 2.0f})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(scale) + " x, " + c.size.toString());
            ours.setImage(c.image);
            ours.setImagePlacement(c.placement);
            ours.setResamplingQuality(c.quality);
            ours.setBounds(c.size);
            theirs.setImage(c.image);
            theirs.setImagePlacement(c.placement);
            theirs.setBounds(c.size);
            const auto drawn = over(c.size, scale, [&](juce::Graphics& g) { ours.paint(g); });
            const auto expected = over(c.size, scale,
                                       [&](juce::Graphics& g)
                                       {
                                           g.setImageResamplingQuality(c.quality);
                                           theirs.paint(g);
                                       });
            EXPECT_TRUE(samePixels(drawn, expected));
        }
}
