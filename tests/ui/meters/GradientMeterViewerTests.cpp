#include "support/SteppedMonitor.h"
#include "ui/Theme.h"
#include "ui/meters/LevelMeterViewer.h"
#include "ui/meters/OptoMeterViewer.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

namespace
{
enum class Meter
{
    level,   // 24 x 149, lit from the bottom, black mask
    opto,    // 172 x 22, orange mask from the left over a black bar
    fromTop, // 24 x 149, lit from the top
    fromLeft // 172 x 22, lit from the left
};

// The two directions no panel meter uses, over the level meter's range.
struct GrowingFrom : GradientMeterViewer
{
    GrowingFrom(const StylesStore& styles, ValueARMonitor<float>& monitor, bool vertical)
        : GradientMeterViewer(styles, monitor)
    {
        isVertical = vertical;
        isInverted = vertical;
        maskColour = juce::Colours::black;
        gradient.addColour(0.0, juce::Colours::white);
        gradient.addColour(1.0, juce::Colours::white);
    }
};

struct MaskCase
{
    Meter meter;
    float value;
    juce::Rectangle<int> mask;
    // What the meter draws, row by row from the top (vertical) or column by column from the left:
    // M where the mask covers the line, L where the bar shows.
    int leadingLines;
    bool leadingMasked;
};

constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

const MaskCase maskCases[] = {
    {Meter::level, 0.1f, {-1, -1, 26, 50}, 49, true}, // -20 dB: 49 rows masked, 100 lit
    {Meter::level, 0.5f, {-1, -1, 26, 15}, 14, true},
    {Meter::level, 1.0f, {-1, -1, 26, 0}, 0, true},
    {Meter::level, 2.0f, {-1, -1, 26, 0}, 0, true},
    {Meter::level, 0.001f, {-1, -1, 26, 151}, 149, true},
    {Meter::level, 0.0f, {-1, -1, 26, 151}, 149, true},
    {Meter::level, -0.5f, {-1, -1, 26, 151}, 149, true},
    {Meter::level, notANumber, {-1, -1, 26, 151}, 149, true},
    {Meter::opto, 1.0f, {-1, -1, 0, 24}, 0, true},        // no reduction: no orange
    {Meter::opto, 0.316228f, {-1, -1, 87, 24}, 86, true}, // 10 dB: 86 orange columns
    {Meter::opto, 0.1f, {-1, -1, 174, 24}, 172, true},    // 20 dB: all orange
    {Meter::opto, 0.01f, {-1, -1, 174, 24}, 172, true},
    // Grown from the top or the left the mask starts one line further in and is one line shorter.
    {Meter::fromTop, 0.1f, {-1, 101, 26, 49}, 101, false},
    {Meter::fromTop, 2.0f, {-1, 151, 26, 0}, 149, false},
    {Meter::fromLeft, 0.0316228f, {87, -1, 86, 24}, 87, false},
    {Meter::fromLeft, 0.0f, {0, -1, 173, 24}, 0, false},
};

struct GradientFixture : ::testing::Test
{
    GradientFixture() { applyTheme(styles, lookAndFeel); }

    std::unique_ptr<GradientMeterViewer> make(Meter meter)
    {
        std::unique_ptr<GradientMeterViewer> viewer;
        if (meter == Meter::level)
            viewer = std::make_unique<LevelMeterViewer>(styles, stepped.monitor);
        else if (meter == Meter::opto)
            viewer = std::make_unique<OptoMeterViewer>(styles, stepped.monitor);
        else
            viewer = std::make_unique<GrowingFrom>(styles, stepped.monitor, meter == Meter::fromTop);
        const bool vertical = meter == Meter::level || meter == Meter::fromTop;
        viewer->setSize(vertical ? 24 : 172, vertical ? 149 : 22);
        return viewer;
    }

    juce::LookAndFeel_V4 lookAndFeel;
    StylesStore styles;
    SteppedMonitor stepped;
};

// One letter per row (vertical) or column: M where every pixel is the mask colour, L where none is,
// ? where the line is mixed.
std::string lines(const juce::Image& image, bool vertical, juce::Colour mask)
{
    std::string result;
    const int count = vertical ? image.getHeight() : image.getWidth();
    const int across = vertical ? image.getWidth() : image.getHeight();
    for (int line = 0; line < count; ++line)
    {
        int masked = 0;
        for (int i = 0; i < across; ++i)
        {
            const auto pixel = vertical ? image.getPixelAt(i, line) : image.getPixelAt(line, i);
            masked += pixel == mask ? 1 : 0;
        }
        result += masked == across ? 'M' : masked == 0 ? 'L' : '?';
    }
    return result;
}
} // namespace

TEST_F(GradientFixture, TheMaskCoversWhatTheValueLeavesUnlit)
{
    for (const auto& c : maskCases)
    {
        stepped.feed(c.value);
        auto viewer = make(c.meter);
        SCOPED_TRACE(std::to_string(static_cast<int>(c.meter)) + " at " + std::to_string(c.value));
        EXPECT_EQ(viewer->getMaskArea(), c.mask);

        const bool vertical = c.meter == Meter::level || c.meter == Meter::fromTop;
        const auto mask = c.meter == Meter::opto ? juce::Colour(0xffe0931f) : juce::Colour(0xff000000);
        const int total = vertical ? 149 : 172;
        const char lead = c.leadingMasked ? 'M' : 'L';
        const char rest = c.leadingMasked ? 'L' : 'M';
        const auto drawn = viewer->createComponentSnapshot(viewer->getLocalBounds());
        EXPECT_EQ(lines(drawn, vertical, mask),
                  std::string(static_cast<size_t>(c.leadingLines), lead) +
                      std::string(static_cast<size_t>(total - c.leadingLines), rest));
    }
}

// Near-white up to -6 dB, red from -5 dB up, from the bottom of the bar to its top.
TEST_F(GradientFixture, TheLevelBarTurnsRedAboveMinusSixDecibels)
{
    stepped.feed(1.0f);
    auto viewer = make(Meter::level);
    const auto drawn = viewer->createComponentSnapshot(viewer->getLocalBounds());
    const struct
    {
        float decibels;
        juce::uint32 argb;
    } points[] = {{-59.0f, 0xfff1f1f1},
                  {-30.0f, 0xfff1f1f1},
                  {-7.0f, 0xfff1f1f1},
                  {-4.0f, 0xffe10000},
                  {-1.0f, 0xffe10000}};
    for (const auto& p : points)
    {
        const int row = static_cast<int>(149.0f * -p.decibels / 60.0f);
        EXPECT_EQ(drawn.getPixelAt(12, row).getARGB(), p.argb) << p.decibels << " dB, row " << row;
    }
}
