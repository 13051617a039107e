/*
 * Paints button faces straight into the caller's graphics context and keeps nothing between calls.
 * Switches and selector cells share one helper for the body, its gradient and the lit outline,
 * then add a lamp with text or a row of dots on top. The selector reads its dots from the table of
 * processing orders and colours them through the stage lookup, so picture and table agree. Later
 * fills cover earlier ones, so the drawing order inside each method matters.
 */
#include "ButtonPainter.h"

#include "ArtworkStyle.h"

const std::array<ButtonPainter::StageOrder, 6>& ButtonPainter::stageOrders()
{
    using S = Stage;
    // The index is the selector's choice number, so moving a row changes what a choice shows. The
    // table is built on the first call and the returned reference stays valid until the program
    // exits.
    static const std::array<StageOrder, 6> orders{{{S::compressor, S::eq, S::deEsser},
                                                   {S::compressor, S::deEsser, S::eq},
                                                   {S::deEsser, S::eq, S::compressor},
                                                   {S::deEsser, S::compressor, S::eq},
                                                   {S::eq, S::deEsser, S::compressor},
                                                   {S::eq, S::compressor, S::deEsser}}};
    return orders;
}

juce::Colour ButtonPainter::stageColour(Stage stage)
{
    switch (stage)
    {
    case Stage::eq:
        return ArtworkStyle::eqAccent;
    case Stage::compressor:
        return ArtworkStyle::compressorAccent;
    case Stage::deEsser:
        return ArtworkStyle::deEsserAccent;
    }
    // Reached only by a value outside the enumeration. With no default label, compilers can warn
    // when a new stage lacks a case.
    return {};
}

juce::String ButtonPainter::stageShortName(Stage stage)
{
    switch (stage)
    {
    case Stage::eq:
        return "EQ";
    case Stage::compressor:
        return "COMP";
    case Stage::deEsser:
        return "DS";
    }
    return {};
}

namespace
{
// Layers the body from the outside in: a groove-coloured slab, a face inset by 1.5 that leaves the
// slab visible as a rim, then a highlight that fades out at half height. Lit faces keep just 28%
// of the accent at the top and 18% at the bottom, so they stay dark enough for bright text and
// dots.
void paintButtonBody(juce::Graphics& g, juce::Rectangle<float> body, float corner, bool lit,
                     juce::Colour accent)
{
    g.setColour(ArtworkStyle::groove);
    g.fillRoundedRectangle(body, corner);
    const auto face = body.reduced(1.5f);
    const auto top =
        lit ? accent.interpolatedWith(juce::Colour(0xff23262f), 0.72f) : juce::Colour(0xff2e323d);
    const auto bottom =
        lit ? accent.interpolatedWith(juce::Colour(0xff16181e), 0.82f) : juce::Colour(0xff1b1d24);
    g.setGradientFill(juce::ColourGradient(top, 0.0f, face.getY(), bottom, 0.0f, face.getBottom(), false));
    g.fillRoundedRectangle(face, corner - 1.0f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0x40ffffff), 0.0f, face.getY(),
                                           juce::Colour(0x00ffffff), 0.0f, face.getCentreY(), false));
    g.drawRoundedRectangle(face.reduced(0.5f), corner - 1.0f, 1.0f);
    if (lit)
    {
        g.setColour(accent.withAlpha(0.55f));
        // Inset by half its width of 1.5, the line fills the rim and does not spill outside the
        // body.
        g.drawRoundedRectangle(body.reduced(0.75f), corner, 1.5f);
    }
}
} // namespace

void ButtonPainter::paintSwitch(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text,
                                bool on, juce::Colour accent, const ArtworkFonts& fonts)
{
    const auto body = area.reduced(1.0f);
    paintButtonBody(g, body, 6.0f, on, accent);

    // The lamp spans 8 to 14 from the body's left edge and its halo 5 to 17, which keeps both
    // clear of the text area that starts at 19.
    const auto lamp = juce::Rectangle<float>(6.0f, body.getHeight() * 0.5f)
                          .withCentre({body.getX() + 11.0f, body.getCentreY()});
    if (on)
    {
        g.setColour(accent.withAlpha(0.35f));
        g.fillRoundedRectangle(lamp.expanded(3.0f), 4.0f);
        g.setColour(accent.brighter(0.4f));
    }
    else
    {
        g.setColour(juce::Colour(0xff0d0e12));
    }
    g.fillRoundedRectangle(lamp, 2.5f);

    const auto textArea = body.withTrimmedLeft(19.0f).withTrimmedRight(3.0f);
    auto font = fonts.bold(body.getHeight() * 0.5f);
    const float width = font.getStringWidthFloat(text);
    // Text that is too wide is squeezed sideways at full height instead of being cut: 60 wide in a
    // space of 45 gives a scale of 0.75.
    if (width > textArea.getWidth())
        font.setHorizontalScale(textArea.getWidth() / width);
    g.setFont(font);
    g.setColour(on ? ArtworkStyle::textBright : ArtworkStyle::textDim);
    g.drawText(text, textArea, juce::Justification::centred, false);
}

void ButtonPainter::paintSelector(juce::Graphics& g, juce::Rectangle<float> area, int highlightedRow)
{
    g.setColour(ArtworkStyle::groove);
    g.fillRoundedRectangle(area, 8.0f);
    g.setColour(ArtworkStyle::grooveLight);
    g.drawRoundedRectangle(area.reduced(0.5f), 8.0f, 1.0f);

    const auto& orders = stageOrders();
    const float rowHeight = area.getHeight() / (float)orders.size();
    for (int row = 0; row < (int)orders.size(); ++row)
    {
        // A highlightedRow outside 0 to 5 lights no cell.
        const bool lit = row == highlightedRow;
        const auto cell =
            juce::Rectangle<float>(area.getX(), area.getY() + row * rowHeight, area.getWidth(), rowHeight)
                .reduced(5.0f, 4.0f);
        paintButtonBody(g, cell, 5.0f, lit, ArtworkStyle::eqAccent);

        // Rows run downwards while choices run upwards: row 0 shows orders[5] and row 5 shows
        // orders[0]. highlightedRow counts rows, so choice c is lit by passing 5 - c.
        const auto& order = orders[orders.size() - 1 - (size_t)row];
        const float dot = 9.0f;
        for (size_t i = 0; i < order.size(); ++i)
        {
            // The dots sit at 22%, 50% and 78% of the cell's width, with the first stage at the
            // left.
            const auto centre = juce::Point<float>(cell.getX() + cell.getWidth() * (0.22f + 0.28f * (float)i),
                                                   cell.getCentreY());
            const auto colour = stageColour(order[i]);
            if (lit)
            {
                g.setColour(colour.withAlpha(0.35f));
                g.fillEllipse(juce::Rectangle<float>(dot + 6.0f, dot + 6.0f).withCentre(centre));
            }
            g.setColour(lit ? colour : colour.withMultipliedSaturation(0.6f).withMultipliedBrightness(0.45f));
            g.fillEllipse(juce::Rectangle<float>(dot, dot).withCentre(centre));
        }
    }
}

void ButtonPainter::paintLitLed(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent)
{
    const auto centre = area.getCentre();
    // The radial glow reaches zero at half the area's width, so the area sets how far the light
    // spreads while the LED body keeps its fixed size.
    g.setGradientFill(juce::ColourGradient(accent.withAlpha(0.6f), centre.x, centre.y, accent.withAlpha(0.0f),
                                           centre.x + area.getWidth() * 0.5f, centre.y, true));
    g.fillEllipse(area);

    const auto body = juce::Rectangle<float>(ledWidth, ledHeight).withCentre(centre);
    g.setGradientFill(juce::ColourGradient(accent.brighter(0.9f), centre.x, centre.y - 2.0f, accent, centre.x,
                                           body.getBottom() + 4.0f, true));
    g.fillRoundedRectangle(body, 3.0f);
    g.setColour(juce::Colours::white.withAlpha(0.45f));
    g.fillRoundedRectangle(body.reduced(4.0f, 0.0f).withHeight(3.0f).translated(0.0f, 2.0f), 1.5f);
}

// A centre is enough because there is no glow to size. The body has the same dimensions as the lit
// one, so with equal centres the two line up exactly.
void ButtonPainter::paintDarkLed(juce::Graphics& g, juce::Point<float> centre)
{
    const auto body = juce::Rectangle<float>(ledWidth, ledHeight).withCentre(centre);
    g.setColour(ArtworkStyle::groove);
    g.fillRoundedRectangle(body.expanded(1.5f), 4.0f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff2a2633), centre.x, body.getY(),
                                           juce::Colour(0xff1a1820), centre.x, body.getBottom(), false));
    g.fillRoundedRectangle(body, 3.0f);
}

void ButtonPainter::paintInfo(juce::Graphics& g, juce::Rectangle<float> area, bool over,
                              const ArtworkFonts& fonts)
{
    // The circle measures 26 whatever the size of the area, which contributes only its centre.
    const auto circle = area.reduced(2.0f).withSizeKeepingCentre(26.0f, 26.0f);
    g.setColour(over ? ArtworkStyle::eqAccent.withAlpha(0.3f) : juce::Colour(0xff1c1f28));
    g.fillEllipse(circle);
    g.setColour(over ? ArtworkStyle::textBright : ArtworkStyle::textDim);
    g.drawEllipse(circle.reduced(1.0f), 2.0f);
    g.setFont(fonts.bold(19.0f));
    g.drawText("i", circle.translated(0.0f, 0.5f), juce::Justification::centred, false);
}
