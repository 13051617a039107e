/*
 * Paints the static panel at full design size, with transparent windows through which the live
 * displays show. paint() lays down the opaque face first, then wells, scales, titles and labels on
 * top of it, and only then cuts the windows, which removes whatever was painted inside them. The
 * spectrum window comes last because it is refilled with a translucent grid. Control positions
 * come from PanelLayout, while section titles and dividers mostly use fixed coordinates, so a
 * change of layout has to be followed here by hand. The helpers at the top map frequencies and
 * levels to positions, and the only state the methods share is the fonts.
 */
#include "BackgroundPainter.h"

#include "ArtworkStyle.h"
#include "ButtonPainter.h"
#include "LogoPainter.h"

using PanelLayout::DesignRect;

namespace
{
juce::Rectangle<float> toFloat(DesignRect r)
{
    return juce::Rectangle<int>(r.x, r.y, r.w, r.h).toFloat();
}

// The spectrum axis of the displays behind the window: 20 Hz to 20 kHz, logarithmic.
float spectrumX(float hz)
{
    // The range covers a factor of 1000, or three decades, so each decade takes a third of the
    // width: 200 Hz falls at 1/3 and 2 kHz at 2/3. hz must be above zero for the logarithm.
    const auto& s = PanelLayout::spectrum;
    return (float)s.x + (float)s.w * std::log(hz / 20.0f) / std::log(1000.0f);
}

// The EQ curve's level axis: +16 dB at the top, -20 dB at the bottom.
float eqY(float db)
{
    // The axis spans 36 dB: 0 dB lies 16/36 of the height from the top and -20 dB on the bottom
    // edge. Levels outside the range give positions outside the window, as nothing is clamped.
    const auto& s = PanelLayout::spectrum;
    return (float)s.y + (float)s.h * (16.0f - db) / 36.0f;
}

constexpr float titleY = 5.0f;
constexpr float titleHeight = 21.0f;
} // namespace

BackgroundPainter::BackgroundPainter(const ArtworkFonts& f) : fonts(f) {}

juce::Rectangle<int> BackgroundPainter::atHalfSize(DesignRect r)
{
    // Position and size are rounded separately, with halves going away from zero. For x = 5 and w
    // = 5 both become 3, so the right edge lands at 6 rather than at 5.
    const auto half = [](int v) { return (int)std::lround((float)v * 0.5f); };
    return {half(r.x), half(r.y), half(r.w), half(r.h)};
}

// Returns the design-size area that takes in both the window and its rounded half-size rectangle
// doubled. With x = 5 and w = 5, the half-size span 3 to 6 doubles to 6 to 12, and joined with 5
// to 10 this gives 5 to 12. Clearing only the original rectangle would leave opaque pixels along
// the edge of a rounded display.
juce::Rectangle<int> BackgroundPainter::coveredArea(DesignRect r)
{
    const auto pixels = atHalfSize(r);
    return (pixels * 2).getUnion({r.x, r.y, r.w, r.h});
}

// The face must come first, as it fills the whole image, and the wells must come before the labels
// that are drawn round them.
juce::Image BackgroundPainter::paint() const
{
    juce::Image image(juce::Image::ARGB, PanelLayout::width, PanelLayout::height, true,
                      juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        paintFace(g);
        paintKnobWells(g);
        paintSpectrumLabels(g);
        paintLevelScale(g, PanelLayout::inputLevelMeter);
        paintLevelScale(g, PanelLayout::outputLevelMeter);
        paintEq(g);
        paintBrand(g);
        paintDynamics(g);
        paintOrderLabels(g);
        paintOutput(g);
    }
    // Clearing acts on the image itself, after the Graphics above has gone out of scope. The
    // spectrum is not in this list because paintSpectrumOverlay clears its own window, and the
    // de-esser meter is absent because its dark LEDs stay part of the background.
    for (const auto& window : {PanelLayout::inputLevelMeter, PanelLayout::outputLevelMeter,
                               PanelLayout::optoMeter, PanelLayout::freqRangeMeter})
        image.clear(coveredArea(window));
    paintSpectrumOverlay(image);
    return image;
}

void BackgroundPainter::paintFace(juce::Graphics& g) const
{
    g.setGradientFill(juce::ColourGradient(ArtworkStyle::faceTop, 0.0f, 0.0f, ArtworkStyle::faceBottom, 0.0f,
                                           (float)PanelLayout::height, false));
    g.fillAll();

    // A faint sheen across the top edge, as of a lit brushed panel.
    g.setGradientFill(juce::ColourGradient(juce::Colour(0x0cffffff), 0.0f, 0.0f, juce::Colour(0x00ffffff),
                                           0.0f, 120.0f, false));
    g.fillRect(0, 0, PanelLayout::width, 120);

    g.setColour(juce::Colour(0xff2a2e3a));
    g.drawRect(0, 0, PanelLayout::width, PanelLayout::height, 2);

    // Two dark units with one lighter unit to their right read as a cut in the surface lit from
    // one side.
    const auto groove = [&](float x, float top, float bottom)
    {
        g.setColour(ArtworkStyle::groove);
        g.fillRect(x, top, 2.0f, bottom - top);
        g.setColour(juce::Colour(0xff252936));
        g.fillRect(x + 2.0f, top, 1.0f, bottom - top);
    };
    // These dividers bound the columns: spectrum and meters, EQ, brand, dynamics, order and
    // output. The titles painted further down use fixed x positions that fit between them.
    groove(728.0f, 12.0f, 388.0f);
    groove(1080.0f, 12.0f, 388.0f);
    groove(1188.0f, 12.0f, 388.0f);
    groove(1943.0f, 12.0f, 388.0f);
    groove(2163.0f, 12.0f, 388.0f);
    g.setColour(ArtworkStyle::groove);
    // Separates the compressor above from the de-esser below, within the dynamics column.
    g.fillRect(1200.0f, 198.0f, 730.0f, 2.0f);
    g.setColour(juce::Colour(0xff252936));
    g.fillRect(1200.0f, 200.0f, 730.0f, 1.0f);

    paintLabel(g, "IN", toFloat(PanelLayout::inputLevelMeter).withY(titleY).withHeight(titleHeight),
               juce::Justification::centred, 19.0f, ArtworkStyle::textBright);
    // The box is widened by 12 on each side so that the longer word has room and still centres on
    // the meter.
    paintLabel(
        g, "OUT",
        toFloat(PanelLayout::outputLevelMeter).withY(titleY).withHeight(titleHeight).expanded(12.0f, 0.0f),
        juce::Justification::centred, 19.0f, ArtworkStyle::textBright);

    // Bezels fill their openings with black; paint() clears those openings later, so this must run
    // before the clearing.
    for (const auto& window : {PanelLayout::inputLevelMeter, PanelLayout::outputLevelMeter,
                               PanelLayout::optoMeter, PanelLayout::freqRangeMeter})
        paintBezel(g, window, 5.0f);
    paintBezel(g, PanelLayout::spectrum, 7.0f);
}

void BackgroundPainter::paintKnobWells(juce::Graphics& g) const
{
    using namespace PanelLayout;
    // Faint links tie the knobs of each EQ band together; the wells cover their ends.
    const auto centre = [](DesignRect r) { return toFloat(r).getCentre(); };
    g.setColour(ArtworkStyle::eqAccent.withAlpha(0.3f));
    // Each pair gives the two knobs that a line joins, centre to centre. The bell frequency knob
    // appears twice because both gain and Q connect to it.
    for (const auto& [from, to] : {std::pair{lowCutSlope, lowCutFrequency},
                                   {bellFrequency, bellGain},
                                   {bellFrequency, bellQ},
                                   {highShelfGain, highShelfFrequency}})
        g.drawLine(juce::Line<float>(centre(from), centre(to)), 2.0f);

    // The twelve knobs of knobSpecs in ArtworkGenerator.cpp and the slope control. A knob missing
    // from this list would sit on the bare face.
    for (const auto& knob : {lowCutFrequency, lowCutSlope, bellFrequency, bellGain, bellQ, highShelfFrequency,
                             highShelfGain, compressorThreshold, compressorOutputGain, deEsserLeftCrossover,
                             deEsserRightCrossover, deEsserReduction, outputLevel})
    {
        const auto well = toFloat(knob).expanded(2.0f);
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xff08090c), 0.0f, well.getY(),
                                               juce::Colour(0xff1a1d26), 0.0f, well.getBottom(), false));
        g.fillEllipse(well);
        // The rim highlight is fully transparent down to the centre line and grows towards the
        // bottom, so only the lower edge catches light, as in a recess.
        g.setGradientFill(juce::ColourGradient(juce::Colour(0x00ffffff), 0.0f, well.getCentreY(),
                                               juce::Colour(0x26ffffff), 0.0f, well.getBottom(), false));
        g.drawEllipse(well.reduced(0.5f), 1.0f);
    }
}

// Draws the text and, if space allows, a fading rule from it to ruleEnd. With x = 745, a text
// width of 30 and ruleEnd = 1068, the rule starts at 785 and is 283 long.
void BackgroundPainter::paintTitle(juce::Graphics& g, const juce::String& text, float x, float y,
                                   juce::Colour accent, float ruleEnd) const
{
    auto font = fonts.bold(titleHeight - 1.0f);
    font.setExtraKerningFactor(0.1f);
    g.setFont(font);
    g.setColour(accent);
    // Measured after the kerning is set, since the extra spacing widens the text and the rule
    // starts from its end.
    const float width = font.getStringWidthFloat(text);
    g.drawText(text, juce::Rectangle<float>(x, y, width + 4.0f, titleHeight),
               juce::Justification::centredLeft, false);
    // The rule starts 10 after the text, so this test drops a rule that would be 6 or less in
    // length, and with it any negative width.
    if (ruleEnd > x + width + 16.0f)
    {
        g.setGradientFill(juce::ColourGradient(accent.withAlpha(0.45f), x + width + 10.0f, 0.0f,
                                               accent.withAlpha(0.05f), ruleEnd, 0.0f, false));
        g.fillRect(x + width + 10.0f, y + titleHeight * 0.5f, ruleEnd - x - width - 10.0f, 1.5f);
    }
}

void BackgroundPainter::paintLabel(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box,
                                   juce::Justification where, float height, juce::Colour colour) const
{
    auto font = fonts.bold(height);
    font.setExtraKerningFactor(0.05f);
    g.setFont(font);
    g.setColour(colour);
    g.drawText(text, box, where, false);
}

// The box reaches 30 past the control on both sides, so a label wider than its control still
// centres on it. gap is the distance from the control's bottom edge to the top of the box.
void BackgroundPainter::paintLabelUnder(juce::Graphics& g, const juce::String& text, DesignRect control,
                                        float gap) const
{
    const auto box = juce::Rectangle<float>((float)control.x - 30.0f, (float)control.bottom() + gap,
                                            (float)control.w + 60.0f, 19.0f);
    paintLabel(g, text, box, juce::Justification::centredTop);
}

// Builds the frame from the outside in, each layer covering the middle of the one before: a soft
// shadow shifted down, the frame, its lower highlight and the black opening.
void BackgroundPainter::paintBezel(juce::Graphics& g, DesignRect window, float margin) const
{
    const auto inner = toFloat(window);
    const auto outer = inner.expanded(margin);
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    g.fillRoundedRectangle(outer.expanded(2.0f).translated(0.0f, 1.5f), margin + 2.0f);
    g.setGradientFill(juce::ColourGradient(ArtworkStyle::groove, 0.0f, outer.getY(), juce::Colour(0xff1b1e27),
                                           0.0f, outer.getBottom(), false));
    g.fillRoundedRectangle(outer, margin);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0x00ffffff), 0.0f, outer.getCentreY(),
                                           juce::Colour(0x30ffffff), 0.0f, outer.getBottom(), false));
    g.drawRoundedRectangle(outer.reduced(0.5f), margin, 1.0f);
    g.setColour(juce::Colours::black);
    // One unit larger than the window, so a thin black edge remains where the clearing stops at
    // the window's own bounds.
    g.fillRect(inner.expanded(1.0f));
}

void BackgroundPainter::paintLevelScale(juce::Graphics& g, DesignRect meter) const
{
    const auto font = fonts.regular(15.0f);
    g.setFont(font);
    // The ticks end 9 left of the meter, which clears the 5 of bezel margin and the 2 of shadow
    // beyond it.
    const float right = (float)meter.x - 9.0f;
    for (int db = 0; db >= -60; db -= 6)
    {
        const float y = (float)meter.y + (float)meter.h * (float)-db / 60.0f;
        // The remainder is zero for negative multiples too, so 0, -12, -24 and so on to -60 get
        // the long tick and a number, and the steps between them a short, dim tick.
        const bool major = db % 12 == 0;
        g.setColour(major ? ArtworkStyle::textLabel : ArtworkStyle::textDim);
        g.fillRect(right - (major ? 7.0f : 4.0f), y - 0.75f, major ? 7.0f : 4.0f, 1.5f);
        if (major)
            g.drawText(juce::String(db), juce::Rectangle<float>(right - 50.0f, y - 8.0f, 40.0f, 16.0f),
                       juce::Justification::centredRight, false);
    }
}

void BackgroundPainter::paintSpectrumLabels(juce::Graphics& g) const
{
    const auto& s = PanelLayout::spectrum;
    paintTitle(g, "SPECTRUM", (float)s.x, titleY, ArtworkStyle::eqAccent, (float)s.x + 285.0f);

    // Legend of what the window shows, in the colours the displays draw with.
    float x = (float)s.x + 300.0f;
    // Draws one legend entry at x and moves x on for the next, so the order of the calls is the
    // order on the panel. Fills get a block as their sample and curves a thin line.
    const auto key = [&](const juce::String& text, juce::Colour colour, bool line)
    {
        const float mid = titleY + titleHeight * 0.5f;
        g.setColour(colour);
        if (line)
            g.fillRect(x, mid - 1.5f, 22.0f, 3.0f);
        else
            g.fillRoundedRectangle(juce::Rectangle<float>(x, mid - 6.0f, 22.0f, 12.0f), 2.0f);
        paintLabel(g, text, {x + 28.0f, titleY, 70.0f, titleHeight}, juce::Justification::centredLeft, 16.0f,
                   ArtworkStyle::textLabel);
        // The 28 is the 22 of the sample plus a gap of 6. The width is measured without the slight
        // kerning that paintLabel adds, and the gap of 24 absorbs the difference.
        x += 28.0f + fonts.bold(16.0f).getStringWidthFloat(text) + 24.0f;
    };
    key("IN", ArtworkStyle::spectrumIn, false);
    key("OUT", ArtworkStyle::spectrumOut, false);
    key("EQ", ArtworkStyle::textBright, true);

    g.setFont(fonts.regular(15.0f));
    g.setColour(ArtworkStyle::textLabel);
    // The ends of the axis, 20 Hz and 20 kHz, carry no number.
    const std::pair<float, const char*> marks[] = {{50.0f, "50"},   {100.0f, "100"},  {200.0f, "200"},
                                                   {500.0f, "500"}, {1000.0f, "1k"},  {2000.0f, "2k"},
                                                   {5000.0f, "5k"}, {10000.0f, "10k"}};
    for (const auto& [hz, text] : marks)
        g.drawText(text,
                   juce::Rectangle<float>(spectrumX(hz) - 25.0f, (float)s.bottom() + 10.0f, 50.0f, 16.0f),
                   juce::Justification::centredTop, false);
    g.setColour(ArtworkStyle::textDim);
    g.drawText("Hz",
               juce::Rectangle<float>((float)s.right() - 40.0f, (float)s.bottom() + 10.0f, 40.0f, 16.0f),
               juce::Justification::centredRight, false);
}

// Must run after the bezel has been painted, because it first clears the black from the opening
// and then adds only translucent layers. Drawing without the clear would leave the window opaque.
void BackgroundPainter::paintSpectrumOverlay(juce::Image& image) const
{
    const auto window = coveredArea(PanelLayout::spectrum);
    image.clear(window);
    juce::Graphics g(image);
    // Keeps the grid and its text inside the window, off the bezel.
    g.reduceClipRegion(window);

    // Translucent all over so that the displays behind show, with a faint vignette at the edges.
    g.setColour(juce::Colour(0xff8890b0).withAlpha((juce::uint8)12));
    g.fillRect(window);
    const auto area = window.toFloat();
    // A radial gradient whose radius reaches from the centre to a corner, so the corners get the
    // full alpha of 48 out of 255, about 19%, and the middles of the sides less.
    g.setGradientFill(juce::ColourGradient(juce::Colour(0x00000000), area.getCentreX(), area.getCentreY(),
                                           juce::Colour(0x30000000), area.getX(), area.getY(), true));
    g.fillRect(window);

    const auto& s = PanelLayout::spectrum;
    g.setColour(juce::Colour(0xff9aa3c8).withAlpha((juce::uint8)40));
    // Steps through 1 to 9 times each power of ten, which gives the uneven spacing of a
    // logarithmic grid. The first line kept is 30 Hz and the last 10 kHz; the limits of the axis
    // are skipped because they fall on the window's edges. Lines at 100 Hz, 1 kHz and 10 kHz are
    // thicker.
    for (float decade = 10.0f; decade <= 10000.0f; decade *= 10.0f)
        for (int m = 1; m < 10; ++m)
        {
            const float hz = decade * (float)m;
            if (hz <= 20.0f || hz >= 20000.0f)
                continue;
            g.fillRect(spectrumX(hz) - 0.5f, (float)window.getY(), m == 1 ? 1.5f : 1.0f,
                       (float)window.getHeight());
        }

    // Lines every 6 dB inside the +16 to -20 dB axis: +12 lies 4/36 down and -18 lies 34/36 down.
    // The 0 dB line is more than twice as opaque as the others.
    for (int db = 12; db >= -18; db -= 6)
    {
        const float y = eqY((float)db);
        g.setColour(juce::Colour(0xff9aa3c8).withAlpha((juce::uint8)(db == 0 ? 80 : 36)));
        g.fillRect((float)window.getX(), y - 0.75f, (float)window.getWidth(), 1.5f);
        g.setColour(juce::Colour(0xffc0c6de).withAlpha((juce::uint8)120));
        g.setFont(fonts.regular(14.0f));
        // The text box ends 1 above its line, so the number stands on the line without touching
        // it.
        g.drawText((db > 0 ? "+" : "") + juce::String(db),
                   juce::Rectangle<float>((float)s.x + 5.0f, y - 16.0f, 40.0f, 15.0f),
                   juce::Justification::bottomLeft, false);
    }
}

void BackgroundPainter::paintEq(juce::Graphics& g) const
{
    using namespace PanelLayout;
    paintTitle(g, "EQ", 745.0f, titleY, ArtworkStyle::eqAccent, 1068.0f);

    const auto group = [&](const juce::String& text, float x, float y)
    {
        paintLabel(g, text, {x, y, 130.0f, 19.0f}, juce::Justification::centredLeft, 17.0f,
                   ArtworkStyle::eqAccent);
    };
    // Group names have fixed positions, whereas the labels below follow their controls in
    // PanelLayout. Moving a group of knobs means moving its name here as well.
    group("LOW CUT", 745.0f, 40.0f);
    group("BELL", 762.0f, 190.0f);
    group("HIGH SHELF", 848.0f, 284.0f);

    paintLabelUnder(g, "FREQ", lowCutFrequency);
    paintLabelUnder(g, "SLOPE", lowCutSlope);
    paintLabelUnder(g, "FREQ", bellFrequency);
    paintLabelUnder(g, "GAIN", bellGain);
    paintLabelUnder(g, "Q", bellQ);
    paintLabelUnder(g, "GAIN", highShelfGain);
    paintLabelUnder(g, "FREQ", highShelfFrequency, 2.0f);
}

void BackgroundPainter::paintDynamics(juce::Graphics& g) const
{
    using namespace PanelLayout;
    paintTitle(g, "COMPRESSOR", 1205.0f, titleY, ArtworkStyle::compressorAccent, 1925.0f);
    paintLabel(g, "GAIN REDUCTION", {(float)optoMeter.x - 2.0f, 82.0f, 300.0f, 19.0f},
               juce::Justification::centredLeft);
    g.setFont(fonts.regular(15.0f));
    // The scale runs from left to right, 0 to 20 dB, so 5 dB lies at a quarter of the meter's
    // width. The ticks start 6 below the meter, just past its bezel margin of 5.
    for (int db = 0; db <= 20; db += 5)
    {
        const float x = (float)optoMeter.x + (float)optoMeter.w * (float)db / 20.0f;
        g.setColour(ArtworkStyle::textDim);
        g.fillRect(x - 0.75f, (float)optoMeter.bottom() + 6.0f, 1.5f, 5.0f);
        g.setColour(ArtworkStyle::textLabel);
        g.drawText(juce::String(db),
                   juce::Rectangle<float>(x - 20.0f, (float)optoMeter.bottom() + 12.0f, 40.0f, 16.0f),
                   juce::Justification::centredTop, false);
    }
    g.setColour(ArtworkStyle::textDim);
    g.drawText("dB",
               juce::Rectangle<float>((float)optoMeter.right() + 12.0f, (float)optoMeter.y, 40.0f,
                                      (float)optoMeter.h),
               juce::Justification::centredLeft, false);
    paintLabelUnder(g, "THRESHOLD", compressorThreshold, 4.0f);
    paintLabelUnder(g, "MAKE-UP", compressorOutputGain, 4.0f);

    paintTitle(g, "DE-ESSER", 1205.0f, 205.0f, ArtworkStyle::deEsserAccent, 1560.0f);
    paintLabel(g, "ACTIVITY", {(float)deEsserMeter.x - 2.0f, 247.0f, 200.0f, 19.0f},
               juce::Justification::centredLeft);
    // This well is painted rather than cut out, so it and the dark LEDs remain visible wherever no
    // lit LED is drawn over them.
    const auto well = toFloat(deEsserMeter).expanded(6.0f, 3.0f);
    g.setColour(ArtworkStyle::groove);
    g.fillRoundedRectangle(well, 6.0f);
    g.setColour(juce::Colour(0x22ffffff));
    g.drawRoundedRectangle(well.reduced(0.5f), 6.0f, 1.0f);
    // Nine equal cells with an LED in the middle of each: the fifth, i = 4, is at 4.5/9, the
    // centre of the meter. The preview divides the meter the same way, so its lit LEDs land on
    // these.
    const float cell = (float)deEsserMeter.w / 9.0f;
    for (int i = 0; i < 9; ++i)
        ButtonPainter::paintDarkLed(g, {(float)deEsserMeter.x + cell * ((float)i + 0.5f),
                                        (float)deEsserMeter.y + (float)deEsserMeter.h * 0.5f});

    paintLabelUnder(g, "REDUCTION", deEsserReduction, 4.0f);
    paintLabelUnder(g, "LOW", deEsserLeftCrossover, 2.0f);
    paintLabelUnder(g, "HIGH", deEsserRightCrossover, 2.0f);
}

void BackgroundPainter::paintOrderLabels(juce::Graphics& g) const
{
    using namespace PanelLayout;
    paintTitle(g, "ORDER", 1958.0f, titleY, ArtworkStyle::textLabel, 2150.0f);

    const auto& orders = ButtonPainter::stageOrders();
    const float rowHeight = (float)dspOrderSelector.h / (float)orders.size();
    // The arrow is not ASCII, so it has to pass through fromUTF8; juce::String expects ASCII from
    // a plain char pointer.
    const juce::String arrow = juce::String::fromUTF8("\xe2\x80\xba");
    // Rows count down from the top while orders are taken from the end, so row 0 shows the last
    // order and the bottom row shows orders[0]. The drawing loop below must use the same reversal.
    const auto labelOf = [&](size_t row)
    {
        juce::StringArray names;
        for (const auto stage : orders[orders.size() - 1 - row])
            names.add(ButtonPainter::stageShortName(stage));
        return names.joinIntoString(arrow);
    };
    // One font for all six rows, condensed just enough for the widest to fit beside the selector.
    auto font = fonts.bold(19.0f);
    float widest = 0.0f;
    // The joined text is only measured here. The extra 8 covers the 4 that is added to each
    // arrow's width below, for two arrows in a row.
    for (size_t row = 0; row < orders.size(); ++row)
        widest = juce::jmax(widest, font.getStringWidthFloat(labelOf(row)) + 8.0f);
    // The space from 8 right of the selector to x = 2158, just short of the divider at 2163. If
    // the widest row needs 200 and the room is 150, all rows are scaled to 0.75; text that fits is
    // never stretched.
    const float room = 2158.0f - (float)dspOrderSelector.right() - 8.0f;
    if (widest > room)
        font.setHorizontalScale(room / widest);
    g.setFont(font);
    for (size_t row = 0; row < orders.size(); ++row)
    {
        const auto& order = orders[orders.size() - 1 - row];
        const float y = (float)dspOrderSelector.y + rowHeight * ((float)row + 0.5f);
        float x = (float)dspOrderSelector.right() + 8.0f;
        // Each stage is drawn separately because it has its own colour, with x carrying the
        // position along the row. The text boxes are 2 wider than the step so that rounding does
        // not cut the last letter.
        for (size_t i = 0; i < order.size(); ++i)
        {
            const auto name = ButtonPainter::stageShortName(order[i]);
            g.setColour(ButtonPainter::stageColour(order[i]));
            const float w = font.getStringWidthFloat(name) + 0.5f;
            g.drawText(name, juce::Rectangle<float>(x, y - 10.0f, w + 2.0f, 20.0f),
                       juce::Justification::centredLeft, false);
            x += w;
            if (i + 1 < order.size())
            {
                g.setColour(ArtworkStyle::textDim);
                // The padding shrinks with the font, so the row as a whole keeps to the width
                // worked out above.
                const float aw = font.getStringWidthFloat(arrow) + 4.0f * font.getHorizontalScale();
                g.drawText(arrow, juce::Rectangle<float>(x, y - 10.0f, aw, 20.0f),
                           juce::Justification::centred, false);
                x += aw;
            }
        }
    }
}

void BackgroundPainter::paintOutput(juce::Graphics& g) const
{
    using namespace PanelLayout;
    paintTitle(g, "OUTPUT", 2175.0f, titleY, ArtworkStyle::outputAccent, 2330.0f);
    paintLabel(g, "SATURATION",
               {(float)analogEnabled.x - 30.0f, (float)analogEnabled.y - 24.0f,
                (float)analogEnabled.w + 60.0f, 19.0f},
               juce::Justification::centred, 15.0f, ArtworkStyle::textDim);
    paintLabelUnder(g, "LEVEL", outputLevel, 3.0f);
    g.setFont(fonts.regular(15.0f));
    g.setColour(ArtworkStyle::textDim);
    // One box size serves both end marks, placed in the lower left and lower right corners of the
    // knob's rectangle, level with its bottom edge.
    const auto corner = juce::Rectangle<float>(24.0f, 16.0f);
    g.drawText("-6", corner.withPosition((float)outputLevel.x, (float)outputLevel.bottom() - 16.0f),
               juce::Justification::centredLeft, false);
    g.drawText("+6",
               corner.withPosition((float)outputLevel.right() - 24.0f, (float)outputLevel.bottom() - 16.0f),
               juce::Justification::centredRight, false);
}

void BackgroundPainter::paintBrand(juce::Graphics& g) const
{
    // Midway between the dividers at 1080 and 1188, so the logo and both lines of text centre in
    // their column.
    const float centre = 1134.0f;
    LogoPainter::paint(g, juce::Rectangle<float>(48.0f, 56.0f).withCentre({centre, 165.0f}));
    auto font = fonts.bold(19.0f);
    font.setExtraKerningFactor(0.06f);
    const float width = font.getStringWidthFloat("HALCYRA");
    // Condenses the name only when it is wider than 100: a width of 125 gives a scale of 0.8. This
    // leaves 2 spare on each side of the 104 box.
    if (width > 100.0f)
        font.setHorizontalScale(100.0f / width);
    g.setFont(font);
    g.setColour(ArtworkStyle::textBright);
    g.drawText("HALCYRA", juce::Rectangle<float>(centre - 52.0f, 200.0f, 104.0f, 22.0f),
               juce::Justification::centred, false);
    paintLabel(g, "VOICE", {centre - 52.0f, 224.0f, 104.0f, 17.0f}, juce::Justification::centred, 14.0f,
               ArtworkStyle::textDim);
}
