/*
 * Checks a row of nine LEDs that light one after another with the level and cross-fade between
 * strip frames. A value is fed to the stepped monitor, a meter is built on it, and the meter is
 * painted through a renderer that notes each image's frame, opacity and place. Those records are
 * matched in order against a table of expected layers. Frames are recognised by their red channel,
 * so the test strip and the recorder have to agree on its coding. A last test samples pixels from
 * the embedded artwork instead.
 */
#include "support/SteppedMonitor.h"
#include "ui/EmbeddedImage.h"
#include "ui/Theme.h"
#include "ui/meters/DESMeterViewer.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

// A strip of four 53 x 45 frames, each one flat colour whose red channel names its position.
juce::Image numberedStrip(int frames = 4, int frameWidth = 53, int frameHeight = 45)
{
    juce::Image strip(juce::Image::ARGB, frames * frameWidth, frameHeight, true);
    juce::Graphics g(strip);
    for (int f = 0; f < frames; ++f)
    {
        // Red is 40, 90, 140 and 190 for frames 0 to 3. RecordingContext turns it back into a
        // position, so both formulas must change together; a sixth frame would need 290 and no
        // longer fit in a byte.
        g.setColour(juce::Colour::fromRGB(static_cast<juce::uint8>(40 + 50 * f), 0, 0));
        g.fillRect(f * frameWidth, 0, frameWidth, frameHeight);
    }
    return strip;
}

// One image drawn by the meter. A cross-fading LED produces two of these with the same
// destination.
struct Draw
{
    int position; // of the frame in the strip
    float opacity;
    juce::Rectangle<int> destination;
};

// Renders as usual and records every image drawn: which frame, at what opacity, where.
class RecordingContext : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    explicit RecordingContext(const juce::Image& target) : LowLevelGraphicsSoftwareRenderer(target) {}

    void setOpacity(float opacity) override
    {
        // drawImage is not told the opacity, so the last one set is remembered here for it.
        currentOpacity = opacity;
        LowLevelGraphicsSoftwareRenderer::setOpacity(opacity);
    }

    void drawImage(const juce::Image& image, const juce::AffineTransform& transform) override
    {
        // The centre pixel of the source image, read before any blending, so opacity cannot alter
        // the red value. This needs the image to be a single frame cut from the strip: red 140
        // gives (140 - 40) / 50 = frame 2.
        const int red = image.getPixelAt(image.getWidth() / 2, image.getHeight() / 2).getRed();
        draws.push_back({(red - 40) / 50, currentOpacity,
                         image.getBounds().toFloat().transformedBy(transform).toNearestInt()});
        // Passed on so that the picture is really rendered as well as recorded.
        LowLevelGraphicsSoftwareRenderer::drawImage(image, transform);
    }

    std::vector<Draw> draws;

private:
    float currentOpacity = 1.0f;
};

// Paints the whole meter once and returns a copy of the records, as the context and its target end
// with this function.
std::vector<Draw> drawsOf(juce::Component& meter)
{
    juce::Image target(juce::Image::ARGB, meter.getWidth(), meter.getHeight(), true);
    RecordingContext context(target);
    juce::Graphics g(context);
    meter.paintEntireComponent(g, false);
    return context.draws;
}

using Layers = std::vector<std::pair<int, float>>; // frame positions and opacities, in drawing order

// An LED at rest is still drawn, as frame 0 at full opacity; a fully lit one is frame 3 alone.
// Both are positions in the strip for frames in normal order.
const Layers unlit{{0, 1.0f}};
const Layers lit{{3, 1.0f}};

struct LedCase
{
    const char* name;
    float value;
    LedOrientation orientation;
    // When set, frame f sits at strip position 3 - f. A lit LED is then position 0 and an unlit
    // one position 3, so the constants lit and unlit trade meanings in that row of the table.
    bool reverseFrames;
    // Indexed by LED number, counted from the quiet end, not by the cell the LED occupies on
    // screen.
    std::array<Layers, 9> leds;
};

// The range is -24 to 0 dB over nine LEDs. A value of 0.5 is -6.0206 dB, or 0.74914 of the range,
// and times 9 that is 6.74228: six LEDs are lit and the seventh is 0.74228 on. Times the three
// steps between four frames, this is 2.22683, so frame 2 has opacity 0.77317 and frame 3 has
// 0.22683. A value of 0.1 is -20 dB: 4 / 24 * 9 = 1.5 LEDs, and 0.5 * 3 = 1.5 lies halfway between
// frames 1 and 2.
const LedCase ledCases[] = {
    {"0.5: six lit, the seventh cross-fades frames 2 and 3",
     0.5f,
     LedOrientation::leftToRight,
     false,
     {lit, lit, lit, lit, lit, lit, Layers{{2, 0.77317f}, {3, 0.22683f}}, unlit, unlit}},
    {"0.1: the first lit, the second halfway between frames 1 and 2",
     0.1f,
     LedOrientation::leftToRight,
     false,
     {lit, Layers{{1, 0.5f}, {2, 0.5f}}, unlit, unlit, unlit, unlit, unlit, unlit, unlit}},
    {"1.0: all lit", 1.0f, LedOrientation::leftToRight, false, {lit, lit, lit, lit, lit, lit, lit, lit, lit}},
    {"2.0: all lit", 2.0f, LedOrientation::leftToRight, false, {lit, lit, lit, lit, lit, lit, lit, lit, lit}},
    {"silence",
     0.0f,
     LedOrientation::leftToRight,
     false,
     {unlit, unlit, unlit, unlit, unlit, unlit, unlit, unlit, unlit}},
    {"NaN is silence",
     notANumber,
     LedOrientation::leftToRight,
     false,
     {unlit, unlit, unlit, unlit, unlit, unlit, unlit, unlit, unlit}},
    {"reversed frames mirror the strip positions",
     0.5f,
     LedOrientation::leftToRight,
     true,
     {unlit, unlit, unlit, unlit, unlit, unlit, Layers{{1, 0.77317f}, {0, 0.22683f}}, lit, lit}},
    {"right to left puts LED 0 in the rightmost cell",
     0.1f,
     LedOrientation::rightToLeft,
     false,
     {lit, Layers{{1, 0.5f}, {2, 0.5f}}, unlit, unlit, unlit, unlit, unlit, unlit, unlit}},
};

// Left edges of the nine 26.5 px LEDs in 16.67 px cells of a 150 px row, truncated toward zero:
// the first starts at -4.92 and is drawn from -4, not -5.
const int cellEdges[] = {-4, 11, 28, 45, 61, 78, 95, 111, 128};

// The de-esser meter's nine LEDs and range in any direction and frame order.
struct AnyDirectionLeds : LedMeterViewer
{
    AnyDirectionLeds(const StylesStore& styles, ValueARMonitor<float>& monitor, LedOrientation orientation,
                     bool reverse)
        : LedMeterViewer(styles, monitor, numberedStrip(), 9, 4, orientation, false, reverse)
    {
        // The opacities in the table are worked out for this lower end; another value would shift
        // every partly lit LED.
        minDecibels = -24.0f;
    }
};

struct LedFixture : ::testing::Test
{
    LedFixture() { applyTheme(styles, lookAndFeel); }

    // The panel's own meter where it fits the case.
    std::unique_ptr<LedMeterViewer> make(const LedCase& c)
    {
        std::unique_ptr<LedMeterViewer> meter;
        // Other directions and frame orders need the test's own subclass, which takes them as
        // arguments.
        if (c.orientation == LedOrientation::leftToRight && !c.reverseFrames)
            meter = std::make_unique<DESMeterViewer>(styles, stepped.monitor, numberedStrip());
        else
            meter =
                std::make_unique<AnyDirectionLeds>(styles, stepped.monitor, c.orientation, c.reverseFrames);
        // The edges in cellEdges and the y and height checked later hold for this size only.
        meter->setSize(150, 18);
        return meter;
    }

    juce::LookAndFeel_V4 lookAndFeel;
    StylesStore styles;
    // Shared by the meters of a test. As a fixture member it outlives them, and each test feeds it
    // before building the meter that shows the value.
    SteppedMonitor stepped;
};
} // namespace

TEST_F(LedFixture, EachLedDrawsItsFramesAtTheirOpacitiesInItsCell)
{
    for (const auto& c : ledCases)
    {
        SCOPED_TRACE(c.name);
        stepped.feed(c.value);
        auto meter = make(c);
        const auto draws = drawsOf(*meter);

        // Walks the flat list of draws across all LEDs, since one LED may account for one entry or
        // two.
        size_t next = 0;
        for (int led = 0; led < 9; ++led)
        {
            // Only the place is mirrored: LED 0 goes to cell 8, but the LEDs are still drawn in
            // the order of their numbers.
            const int cell = c.orientation == LedOrientation::rightToLeft ? 8 - led : led;
            for (const auto& [position, opacity] : c.leds[static_cast<size_t>(led)])
            {
                // Stops before reading past the end when the meter drew less than expected.
                ASSERT_LT(next, draws.size()) << "LED " << led;
                const auto& d = draws[next++];
                EXPECT_EQ(d.position, position) << "LED " << led;
                EXPECT_NEAR(d.opacity, opacity, 1e-5f) << "LED " << led;
                // An LED is half a frame, 26.5 x 22.5, centred in its cell. Vertically (18 - 22.5)
                // / 2 = -2.25 becomes -2, and the size is cut to 26 x 22. It is wider than its
                // 16.67-pixel cell, so neighbours overlap.
                EXPECT_EQ(d.destination, juce::Rectangle<int>(cellEdges[cell], -2, 26, 22)) << "LED " << led;
            }
        }
        // Catches surplus draws, such as a second layer of zero opacity on an LED that needs one.
        EXPECT_EQ(next, draws.size());
    }
}

// What cannot be divided or has no frames to show draws nothing and reads nothing.
TEST_F(LedFixture, NoLedsNoFramesOrNoStripDrawNothing)
{
    const struct
    {
        const char* name;
        juce::Image strip;
        int leds, frames;
    } cases[] = {
        {"null strip", juce::Image(), 9, 4},
        {"no LEDs", numberedStrip(), 0, 4},
        {"negative LED count", numberedStrip(), -3, 4},
        {"no frames", numberedStrip(), 9, 0},
        {"negative frame count", numberedStrip(), 9, -1},
        {"strip narrower than its frame count", numberedStrip(1, 3, 45), 9, 4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Full level, so an empty list cannot be put down to silence.
        stepped.feed(1.0f);
        LedMeterViewer meter(styles, stepped.monitor, c.strip, c.leds, c.frames, LedOrientation::leftToRight,
                             false, false);
        meter.setSize(150, 18);
        EXPECT_TRUE(drawsOf(meter).empty());
        // The bounds must be empty too, even where there is no LED 0 to ask about.
        EXPECT_TRUE(meter.getLedBounds(0).isEmpty());
    }
}

// The real artwork: the unlit frame is clear, so an unlit LED shows what lies beneath it.
TEST_F(LedFixture, TheEmbeddedStripLightsTheLedsItShould)
{
    const struct
    {
        float value;
        // True wherever something should be visible. At 0.1 the second LED is only halfway on, yet
        // it counts as lit.
        std::array<bool, 9> lit;
    } cases[] = {
        {0.0f, {}},
        {0.1f, {true, true, false, false, false, false, false, false, false}},
        {1.0f, {true, true, true, true, true, true, true, true, true}},
    };
    for (const auto& c : cases)
    {
        stepped.feed(c.value);
        DESMeterViewer meter(styles, stepped.monitor, embeddedImage("deEsserLedStrip"));
        meter.setSize(150, 18);
        const auto drawn = meter.createComponentSnapshot(meter.getLocalBounds());
        for (int led = 0; led < 9; ++led)
        {
            // Half of the 26-pixel width. The next LED starts at least 16 pixels further on and
            // the previous one ends before this point, so the sampled column belongs to one LED
            // only: LED 2 is read at 41, while LED 1 covers 11 to 36.
            const int centreX = cellEdges[led] + 13;
            // Row 9 is the middle of the 18-pixel height. Alpha is tested instead of colour, since
            // a lit LED may be partly transparent while an unlit one must leave nothing at all.
            const auto alpha = drawn.getPixelAt(centreX, 9).getAlpha();
            if (c.lit[static_cast<size_t>(led)])
                EXPECT_GT(alpha, 60) << c.value << ", LED " << led;
            else
                EXPECT_EQ(alpha, 0) << c.value << ", LED " << led;
        }
    }
}
