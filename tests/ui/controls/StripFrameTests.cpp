/*
 * Checks how a film strip is cut into frames and how those frames are painted. The first two tests
 * work on rectangles alone: a frame looked up by index, which must lie wholly in the strip, and a
 * window placed by offset, which may hang over either end. The others paint into blank images and
 * compare pixels with the same part drawn directly by JUCE or with blank areas. An empty source
 * rectangle stands for no frame throughout, and painting from one leaves the image untouched.
 */
#include "ui/controls/StripFrame.h"

#include "ui/controls/StripPictures.h"

#include <gtest/gtest.h>

#include <limits>

TEST(StripFrame, FindsEachFrameAndNothingOutsideTheStrip)
{
    // The frame length is the strip length divided by the count, rounded down: 191 / 2 = 95, so
    // frame 1 starts at 95 and the last column is left over; 91 / 3 = 30 puts stacked frame 2 at
    // 60. With 5 pixels for 6 frames the length is 0, so there is no frame.
    const struct
    {
        const char* what;
        juce::Image strip;
        int frameCount;
        bool vertical;
        int index;
        juce::Rectangle<int> source; // empty: no frame
    } rows[] = {
        {"first of a hundred", numberedStrip(6000, 60, 100), 100, false, 0, {0, 0, 60, 60}},
        {"last of a hundred", numberedStrip(6000, 60, 100), 100, false, 99, {5940, 0, 60, 60}},
        {"odd width, first", numberedStrip(191, 37, 2), 2, false, 0, {0, 0, 95, 37}},
        {"odd width, second", numberedStrip(191, 37, 2), 2, false, 1, {95, 0, 95, 37}},
        {"stacked", numberedStrip(40, 91, 3, true), 3, true, 2, {0, 60, 40, 30}},
        {"before the first", numberedStrip(180, 60, 3), 3, false, -1, {}},
        {"past the last", numberedStrip(180, 60, 3), 3, false, 3, {}},
        {"no frames", numberedStrip(180, 60, 3), 0, false, 0, {}},
        {"a negative count", numberedStrip(180, 60, 3), -2, false, 0, {}},
        {"more frames than pixels", numberedStrip(5, 60, 5), 6, false, 0, {}},
        {"more stacked frames than rows", numberedStrip(60, 5, 5, true), 6, true, 0, {}},
        {"a null image", juce::Image(), 3, false, 0, {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        const StripFrame frames(row.strip, row.frameCount, row.vertical);
        EXPECT_EQ(frames.getSource(row.index), row.source);
        const auto size = row.source.withPosition(0, 0);
        if (!row.source.isEmpty())
        {
            EXPECT_EQ(frames.getFrameBounds(), size);
        }
    }
}

TEST(StripFrame, PlacesAFrameSizedWindowAtAnOffsetWhileAnyOfItOverlapsTheStrip)
{
    const auto strip = numberedStrip(360, 339, 6);
    const StripFrame frames(strip, 6, false);
    // A 360 wide strip of 6 frames gives a window of 60. At -59 and 359 one column still overlaps;
    // at -60 and 360 the window only touches the strip, so the source is empty. Converting 1e300,
    // NaN or infinity to int is undefined in C++, so the empty results expected for them call for
    // a range check before the conversion.
    const struct
    {
        double offset;
        juce::Rectangle<int> source;
    } rows[] = {
        {300.0, {300, 0, 60, 339}},
        {179.9, {179, 0, 60, 339}}, // truncated
        {-30.5, {-30, 0, 60, 339}}, // toward zero
        {359.0, {359, 0, 60, 339}},
        {-59.0, {-59, 0, 60, 339}},
        {-60.0, {}},
        {360.0, {}},
        {1e300, {}},
        {std::numeric_limits<double>::quiet_NaN(), {}},
        {-std::numeric_limits<double>::infinity(), {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.offset);
        EXPECT_EQ(frames.getSourceAt(row.offset), row.source);
    }
    // On a stacked strip the offset runs down y: 45 lies halfway through the second 30 high frame.
    EXPECT_EQ(StripFrame(numberedStrip(40, 90, 3, true), 3, true).getSourceAt(45.0),
              juce::Rectangle<int>(0, 45, 40, 30));
}

TEST(StripFrame, DrawsAFrameInItsOwnColoursScaledIntoTheDestination)
{
    const auto strip = numberedStrip(180, 60, 3);
    const StripFrame frames(strip, 3, false);
    for (const auto destination : {juce::Rectangle<int>(0, 0, 60, 60), juce::Rectangle<int>(0, 0, 30, 30),
                                   juce::Rectangle<int>(5, 7, 20, 45)})
    {
        SCOPED_TRACE(destination.toString());
        // Larger than each destination, so paint spilling past its edges would show.
        juce::Image picture(juce::Image::ARGB, 70, 70, true);
        {
            juce::Graphics g(picture);
            g.setColour(juce::Colours::magenta); // must not tint the frame
            frames.drawFrame(g, 1, destination);
        }
        juce::Image expected(juce::Image::ARGB, 70, 70, true);
        {
            juce::Graphics g(expected);
            g.drawImage(strip, destination.getX(), destination.getY(), destination.getWidth(),
                        destination.getHeight(), 60, 0, 60, 60);
        }
        EXPECT_TRUE(samePixels(picture, expected));
    }
}

TEST(StripFrame, DrawsOnlyThePartOfTheSourceInsideTheStripAtItsOwnPlace)
{
    const auto strip = numberedStrip(180, 60, 3);
    const StripFrame frames(strip, 3, false);
    // A window from -20 to 40 meets the strip in columns 0 to 40, which must land 20 further right
    // in the destination and not be stretched to fill it; from 150 the strip has only 30 columns
    // left.
    const struct
    {
        juce::Rectangle<int> source;
        juce::Rectangle<int> drawnPart; // of the 60 x 60 destination
        juce::Rectangle<int> stripPart;
    } rows[] = {
        {{-20, 0, 60, 60}, {20, 0, 40, 60}, {0, 0, 40, 60}},
        {{150, 0, 60, 60}, {0, 0, 30, 60}, {150, 0, 30, 60}},
        {{0, -15, 60, 60}, {0, 15, 60, 45}, {0, 0, 60, 45}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.source.toString());
        juce::Image picture(juce::Image::ARGB, 60, 60, true);
        {
            juce::Graphics g(picture);
            frames.draw(g, row.source, {0, 0, 60, 60});
        }
        EXPECT_TRUE(samePixels(picture.getClippedImage(row.drawnPart),
                               drawnDirectly(strip, row.stripPart, row.drawnPart.withPosition(0, 0))));
        // Nothing beside it.
        juce::RectangleList<int> rest({0, 0, 60, 60});
        rest.subtract(row.drawnPart);
        for (const auto& area : rest)
            EXPECT_TRUE(isBlank(picture.getClippedImage(area)));
    }
}

TEST(StripFrame, DrawsNothingOutsideTheStripOrForAnEmptyDestination)
{
    const auto strip = numberedStrip(180, 60, 3);
    const StripFrame frames(strip, 3, false);
    // The first two sources touch the strip's ends without overlapping; the next is empty, and the
    // last two destinations lack width or height.
    const struct
    {
        juce::Rectangle<int> source, destination;
    } rows[] = {
        {{-60, 0, 60, 60}, {0, 0, 60, 60}}, {{180, 0, 60, 60}, {0, 0, 60, 60}}, {{}, {0, 0, 60, 60}},
        {{0, 0, 60, 60}, {0, 0, 0, 60}},    {{0, 0, 60, 60}, {0, 0, 60, 0}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.source.toString() + " into " + row.destination.toString());
        juce::Image picture(juce::Image::ARGB, 60, 60, true);
        {
            juce::Graphics g(picture);
            frames.draw(g, row.source, row.destination);
        }
        EXPECT_TRUE(isBlank(picture));
    }
}
