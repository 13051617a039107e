/*
 * Checks the pictures compiled into the binary against one table of names, sizes, frame counts and
 * layout rectangles. The helpers fetch a PNG by name, decode it, cut one frame out of a strip and
 * reduce an area to its alphas or its mean brightness. On top of them, the tests compare the raw
 * PNG headers and the set of embedded files with the table, then look at pixels to see that frames
 * come in the expected order and that the background is transparent or solid where the layout
 * needs it.
 */
#include "ui/PanelLayout.h"
#include "ui/controls/StripPictures.h"

#include <BinaryData.h>
#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace
{
using PanelLayout::DesignRect;

// rowsOf uses this to pick the knobs and the switches; the selector, LED and background tests
// fetch their images by name instead.
enum class Kind
{
    knob,
    switchStrip,
    selector,
    leds,
    picture
};

// The width is that of the whole strip, whose frames lie side by side: 6000 x 60 with 100 frames
// means frames of 60 x 60. A plain picture is a strip of one frame.
struct ImageRow
{
    const char* name;
    Kind kind;
    int width, height, frames;
    std::optional<DesignRect> shownAt; // the layout rectangle a frame must fill, where there is one
};

const std::vector<ImageRow>& imageTable()
{
    using namespace PanelLayout;
    // The table is checked in both directions: each row must be embedded, and each embedded file
    // must have a row. Adding, removing or resizing an image therefore means changing its row as
    // well.
    static const std::vector<ImageRow> rows{
        {"lowCutFrequencyStrip", Kind::knob, 6000, 60, 100, lowCutFrequency},
        {"lowCutSlopeStrip", Kind::knob, 180, 60, 3, lowCutSlope},
        {"bellFrequencyStrip", Kind::knob, 6000, 60, 100, bellFrequency},
        {"bellGainStrip", Kind::knob, 6000, 60, 100, bellGain},
        {"bellQStrip", Kind::knob, 6000, 60, 100, bellQ},
        {"highShelfFrequencyStrip", Kind::knob, 6000, 60, 100, highShelfFrequency},
        {"highShelfGainStrip", Kind::knob, 6000, 60, 100, highShelfGain},
        {"compressorThresholdStrip", Kind::knob, 13000, 130, 100, compressorThreshold},
        {"compressorOutputGainStrip", Kind::knob, 13000, 130, 100, compressorOutputGain},
        {"deEsserLeftCrossoverStrip", Kind::knob, 7500, 75, 100, deEsserLeftCrossover},
        {"deEsserRightCrossoverStrip", Kind::knob, 7500, 75, 100, deEsserRightCrossover},
        {"deEsserReductionStrip", Kind::knob, 10000, 100, 100, deEsserReduction},
        {"isolateDeEssedStrip", Kind::switchStrip, 192, 37, 2, isolateDeEssed},
        {"dspOrderSelectorStrip", Kind::selector, 360, 339, 6, dspOrderSelector},
        {"analogEnabledStrip", Kind::switchStrip, 190, 39, 2, analogEnabled},
        {"outputLevelStrip", Kind::knob, 11500, 115, 100, outputLevel},
        {"deEsserLedStrip", Kind::leds, 212, 45, 4, std::nullopt},
        {"mainPanelBackground", Kind::picture, 2500, 400, 1,
         DesignRect{0, 0, PanelLayout::width, PanelLayout::height}},
        {"infoButtonNormal", Kind::picture, 31, 30, 1, infoButton},
        {"infoButtonOver", Kind::picture, 31, 30, 1, infoButton},
        {"aboutLogo", Kind::picture, 80, 94, 1, std::nullopt},
    };
    return rows;
}

std::vector<ImageRow> rowsOf(Kind kind)
{
    std::vector<ImageRow> rows;
    std::copy_if(imageTable().begin(), imageTable().end(), std::back_inserter(rows),
                 [kind](const ImageRow& row) { return row.kind == kind; });
    return rows;
}

// Points into the binary's own data, so nothing here is freed. The defaults, null and 0, stand for
// a name that was not found.
struct Resource
{
    const char* data = nullptr;
    int size = 0;
};

Resource resourceOf(const juce::String& name)
{
    Resource r;
    // BinaryData turns the dot of a file name into an underscore, so "aboutLogo.png" is looked up
    // as "aboutLogo_png". The call also sets the size.
    r.data = BinaryData::getNamedResource((name + "_png").toRawUTF8(), r.size);
    return r;
}

juce::Image imageOf(const juce::String& name)
{
    const auto r = resourceOf(name);
    // The cache can hand the same decoded image to several callers, so the tests only read from
    // it.
    return r.data == nullptr ? juce::Image() : juce::ImageCache::getFromMemory(r.data, r.size);
}

juce::Image frameOf(const juce::Image& strip, int frames, int frame)
{
    // For the 192-pixel switch strip with 2 frames, w is 96 and frame 1 starts at x = 96. The
    // clipped image refers to the strip's pixels rather than copying them.
    const int w = strip.getWidth() / frames;
    return strip.getClippedImage({frame * w, 0, w, strip.getHeight()});
}

// Lists the alphas row by row. The area must lie inside the image, as reading a pixel through
// BitmapData does no range check of its own.
std::vector<juce::uint8> alphasIn(const juce::Image& image, juce::Rectangle<int> area)
{
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    std::vector<juce::uint8> alphas;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            alphas.push_back(pixels.getPixelColour(x, y).getAlpha());
    return alphas;
}

// Brightness of what a frame shows, weighted by coverage, so a lit state outshines an unlit one.
double meanBrightness(const juce::Image& image, juce::Rectangle<int> area)
{
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    double sum = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = pixels.getPixelColour(x, y);
            sum += c.getPerceivedBrightness() * c.getFloatAlpha();
        }
    // Divides by the whole area, not by the covered part, so transparent pixels pull the mean
    // down. A white pixel with alpha 51 of 255 adds 0.2 to the sum, and an opaque one adds 1.
    return sum / (double)area.getWidth() / (double)area.getHeight();
}

juce::Rectangle<int> toRectangle(DesignRect r)
{
    return {r.x, r.y, r.w, r.h};
}

// PNG stores its numbers with the high byte first: the bytes 00 00 17 70 give 0x1770, which is
// 6000. The bytes are read as unsigned because a plain char of 0x80 or more could turn negative
// and spoil the higher bits.
std::uint32_t bigEndian(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return (std::uint32_t)b[0] << 24 | (std::uint32_t)b[1] << 16 | (std::uint32_t)b[2] << 8 | b[3];
}
} // namespace

TEST(EmbeddedImages, EveryImageIsANonInterlacedRgbaPngOfTheTableSize)
{
    for (const auto& row : imageTable())
    {
        SCOPED_TRACE(row.name);
        const auto r = resourceOf(row.name);
        // Ends the whole test, not just this row, since the lines below read through the pointer.
        ASSERT_NE(r.data, nullptr);
        // 33 bytes are the 8 of the signature and the 25 of the header chunk: length 4, type 4,
        // data 13 and checksum 4. The fixed offsets below, up to 28, then stay inside the data.
        ASSERT_GT(r.size, 33);
        // The header chunk: signature, length, "IHDR", width, height, depth, colour type, ..., interlace.
        EXPECT_EQ(std::string(r.data, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        EXPECT_EQ(std::string(r.data + 12, 4), "IHDR");
        EXPECT_EQ(bigEndian(r.data + 16), (std::uint32_t)row.width);
        EXPECT_EQ(bigEndian(r.data + 20), (std::uint32_t)row.height);
        EXPECT_EQ(r.data[24], 8) << "bits per channel";
        EXPECT_EQ(r.data[25], 6) << "colour type RGBA";
        EXPECT_EQ(r.data[28], 0) << "interlace";

        const auto image = imageOf(row.name);
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getWidth(), row.width);
        EXPECT_EQ(image.getHeight(), row.height);
        EXPECT_TRUE(image.hasAlphaChannel());
        // Without this, the integer division in frameOf would drop the remainder and later frames
        // would be cut in the wrong place.
        EXPECT_EQ(row.width % row.frames, 0) << "frames of equal size";
        // A control's frame has to match its rectangle pixel for pixel: 13000 / 100 gives 130,
        // which must be the width laid out for compressorThreshold. Rows without a rectangle skip
        // this.
        if (row.shownAt)
        {
            EXPECT_EQ(row.width / row.frames, row.shownAt->w) << "frame width is the layout width";
            EXPECT_EQ(row.height, row.shownAt->h) << "frame height is the layout height";
        }
    }
}

TEST(EmbeddedImages, NothingButTheTableIsEmbedded)
{
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const juce::String name(BinaryData::originalFilenames[i]);
        // The original file names keep their extension, so ".png" is added to the table's name
        // before comparing.
        const auto inTable =
            std::any_of(imageTable().begin(), imageTable().end(),
                        [&](const ImageRow& row) { return name == juce::String(row.name) + ".png"; });
        EXPECT_TRUE(inTable) << name;
    }
}

TEST(EmbeddedImages, EveryKnobFrameMovesOnFromTheOneBefore)
{
    for (const auto& row : rowsOf(Kind::knob))
    {
        SCOPED_TRACE(row.name);
        const auto strip = imageOf(row.name);
        // Starts at 1 because each frame is compared with its predecessor: 99 pairs for 100
        // frames, 2 for the three of lowCutSlopeStrip. Frames further apart are not compared.
        for (int k = 1; k < row.frames; ++k)
            EXPECT_FALSE(samePixels(frameOf(strip, row.frames, k - 1), frameOf(strip, row.frames, k)))
                << "frame " << k;
    }
}

TEST(EmbeddedImages, SwitchesShowOnInTheLeftFrame)
{
    for (const auto& row : rowsOf(Kind::switchStrip))
    {
        SCOPED_TRACE(row.name);
        const auto strip = imageOf(row.name);
        const auto on = frameOf(strip, 2, 0), off = frameOf(strip, 2, 1);
        // The left frame must be more than a fifth brighter, so a swapped strip fails and so does
        // a barely visible difference.
        EXPECT_GT(meanBrightness(on, on.getBounds()), 1.2 * meanBrightness(off, off.getBounds()));
    }
}

TEST(EmbeddedImages, SelectorFrameKLightsTheKthPositionFromTheTop)
{
    const auto strip = imageOf("dspOrderSelectorStrip");
    constexpr int positions = 6;
    for (int k = 0; k < positions; ++k)
    {
        const auto frame = frameOf(strip, positions, k);
        // A frame is 339 high, and 339 / 6 is 56 in whole pixels. The six bands cover 336 rows,
        // and the last 3 are left out of the comparison.
        const int rowHeight = frame.getHeight() / positions;
        int brightest = -1;
        double best = -1.0;
        for (int row = 0; row < positions; ++row)
        {
            const double b = meanBrightness(frame, {0, row * rowHeight, frame.getWidth(), rowHeight});
            // The start value of -1 lies below any brightness, so band 0 is taken first even if it
            // is black. On a tie the upper band stays.
            if (b > best)
                std::tie(best, brightest) = std::pair{b, row};
        }
        EXPECT_EQ(brightest, k) << "frame " << k;
    }
}

TEST(EmbeddedImages, LedFramesRiseFromTransparentToFullyLit)
{
    const auto strip = imageOf("deEsserLedStrip");
    // Lowest and highest allowed alpha of the strongest pixel in each frame, both inclusive. The
    // ranges do not overlap, so passing all four also proves that the peaks rise from frame to
    // frame.
    const std::pair<int, int> peakAlpha[] = {{0, 0}, {60, 110}, {145, 195}, {255, 255}};
    for (int k = 0; k < 4; ++k)
    {
        const auto frame = frameOf(strip, 4, k);
        const auto alphas = alphasIn(frame, frame.getBounds());
        const int peak = *std::max_element(alphas.begin(), alphas.end());
        EXPECT_GE(peak, peakAlpha[k].first) << "frame " << k;
        EXPECT_LE(peak, peakAlpha[k].second) << "frame " << k;
    }
}

TEST(EmbeddedImages, BackgroundOpensWindowsOnlyWhereDisplaysLieBehindIt)
{
    using namespace PanelLayout;
    const auto background = imageOf("mainPanelBackground");
    ASSERT_TRUE(background.isValid());

    // Whatever is drawn behind these four meters can show only if each pixel of the background
    // there is fully transparent; a single tinted pixel fails the window.
    for (const auto& window : {inputLevelMeter, outputLevelMeter, optoMeter, freqRangeMeter})
    {
        const auto alphas = alphasIn(background, toRectangle(window));
        EXPECT_TRUE(std::all_of(alphas.begin(), alphas.end(), [](auto a) { return a == 0; }))
            << "window at " << window.x << ", " << window.y;
    }

    const auto overlay = alphasIn(background, toRectangle(spectrum));
    // Here the background is a tint over the display: each pixel covers a little, at least 10, and
    // none is opaque.
    EXPECT_TRUE(std::all_of(overlay.begin(), overlay.end(), [](auto a) { return a >= 10 && a < 255; }));
    // An alpha under 64 is about a quarter of full coverage. More than 80 percent of the area must
    // be that faint, which leaves the rest free to be denser.
    const auto faint = std::count_if(overlay.begin(), overlay.end(), [](auto a) { return a < 64; });
    EXPECT_GT((double)faint, 0.8 * (double)overlay.size()) << "the displays must show through";

    // These areas must be opaque throughout. deEsserMeter belongs here, unlike the four meters
    // above that need a window.
    for (const auto& solid : {infoButton, lowCutFrequency, lowCutSlope, bellFrequency, bellGain, bellQ,
                              highShelfFrequency, highShelfGain, compressorThreshold, compressorOutputGain,
                              deEsserLeftCrossover, deEsserRightCrossover, deEsserReduction, isolateDeEssed,
                              dspOrderSelector, analogEnabled, outputLevel, deEsserMeter})
    {
        const auto alphas = alphasIn(background, toRectangle(solid));
        EXPECT_TRUE(std::all_of(alphas.begin(), alphas.end(), [](auto a) { return a == 255; }))
            << "control at " << solid.x << ", " << solid.y;
    }
}
