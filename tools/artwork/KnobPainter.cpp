/*
 * Draws a knob frame from back to front: travel ring or step dots, then the cap, then the pointer
 * and any caption. Angles are radians clockwise from the top, and the same linear mapping between
 * startAngle and endAngle places the lit arc, ticks, dots and pointer, so they always line up.
 * Lengths derive from the area's width, some with a lower limit for small knobs, so the area
 * should be square.
 */
#include "KnobPainter.h"

#include "ArtworkStyle.h"

namespace
{
const juce::PathStrokeType roundStroke(float width)
{
    return juce::PathStrokeType(width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}

juce::Path arc(juce::Point<float> centre, float radius, float from, float to)
{
    juce::Path p;
    // A bipolar knob below its centre passes a from that is greater than to, so the ends are
    // sorted first.
    p.addCentredArc(centre.x, centre.y, radius, radius, 0.0f, juce::jmin(from, to), juce::jmax(from, to),
                    true);
    return p;
}
} // namespace

// Angle 0 is the top and positive angles go clockwise, as in addCentredArc; the cosine is
// subtracted because y grows downwards.
juce::Point<float> KnobPainter::onCircle(juce::Point<float> centre, float radius, float angle)
{
    return {centre.x + radius * std::sin(angle), centre.y - radius * std::cos(angle)};
}

void KnobPainter::paintCap(juce::Graphics& g, juce::Point<float> centre, float radius)
{
    const auto disc = [&](float r) { return juce::Rectangle<float>(2 * r, 2 * r).withCentre(centre); };

    // Soft drop shadow below the cap.
    for (int i = 4; i > 0; --i)
    {
        // The four discs overlap, so the shadow builds up to about 40% black near the cap (1 -
        // 0.88^4) and thins to 12% at its outer edge.
        g.setColour(juce::Colours::black.withAlpha(0.12f));
        g.fillEllipse(disc(radius + i * radius * 0.035f).translated(0.0f, radius * 0.08f));
    }

    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff4a505f), centre.x, centre.y - radius,
                                           juce::Colour(0xff15171d), centre.x, centre.y + radius, false));
    g.fillEllipse(disc(radius));

    const float faceRadius = radius * 0.84f;
    // This gradient runs from dark to light, opposite to the rim's, which makes the face look
    // dished.
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff20232b), centre.x, centre.y - faceRadius,
                                           juce::Colour(0xff30343f), centre.x, centre.y + faceRadius, false));
    g.fillEllipse(disc(faceRadius));

    g.setGradientFill(juce::ColourGradient(juce::Colour(0x50ffffff), centre.x, centre.y - radius,
                                           juce::Colour(0x00ffffff), centre.x, centre.y, false));
    g.drawEllipse(disc(radius - 0.6f), 1.0f);
}

void KnobPainter::paint(juce::Graphics& g, juce::Rectangle<float> area, float proportion, const Look& look)
{
    const float size = area.getWidth();
    const auto centre = area.getCentre();
    const float ringWidth = juce::jmax(3.5f, size * 0.07f);
    // Half the ring and a margin come off so that the groove, 2 wider than the ring, stays inside
    // the area: at size 100 the ring is 7 wide on a radius of 43.5 and the groove ends at 48.
    const float ringRadius = size * 0.5f - ringWidth * 0.5f - juce::jmax(1.5f, size * 0.03f);

    g.setColour(ArtworkStyle::groove);
    g.strokePath(arc(centre, ringRadius, startAngle, endAngle), roundStroke(ringWidth + 2.0f));
    g.setColour(juce::Colour(0xff1f2330));
    g.strokePath(arc(centre, ringRadius, startAngle, endAngle), roundStroke(ringWidth * 0.55f));

    // proportion is expected in 0 to 1 and is not clamped here: 0.25 gives -67.5 degrees, and 0.5
    // points straight up, where a bipolar arc begins.
    const float valueAngle = startAngle + proportion * (endAngle - startAngle);
    const float fromAngle = look.fromCentre ? 0.0f : startAngle;
    // Within 0.01 radians of its origin the arc would be too short to see, so a dot as wide as the
    // arc marks the value instead.
    if (std::abs(valueAngle - fromAngle) > 0.01f)
    {
        const auto lit = arc(centre, ringRadius, fromAngle, valueAngle);
        g.setColour(look.accent.withAlpha(0.22f));
        g.strokePath(lit, roundStroke(ringWidth * 1.9f));
        g.setColour(look.accent);
        g.strokePath(lit, roundStroke(ringWidth * 0.8f));
    }
    else
    {
        g.setColour(look.accent);
        g.fillEllipse(juce::Rectangle<float>(ringWidth * 0.8f, ringWidth * 0.8f)
                          .withCentre(onCircle(centre, ringRadius, valueAngle)));
    }

    // Ticks need room between cap and groove, so the cap shrinks a little: at size 100 the long
    // ticks end at 39, just where the groove begins.
    const float capRadius = size * (look.ticks ? 0.3f : 0.31f);
    if (look.ticks)
    {
        g.setColour(ArtworkStyle::textDim);
        for (int i = 0; i <= 10; ++i)
        {
            const float a = startAngle + (float)i / 10.0f * (endAngle - startAngle);
            const float inner = capRadius * 1.16f;
            // Ticks stand 27 degrees apart; 0, 5 and 10 are the long ones, marking both ends and
            // the top.
            const float outer = capRadius * ((i % 5) == 0 ? 1.3f : 1.24f);
            g.drawLine(juce::Line<float>(onCircle(centre, inner, a), onCircle(centre, outer, a)),
                       juce::jmax(1.0f, size * 0.012f));
        }
    }

    paintCap(g, centre, capRadius);

    const float pointerWidth = juce::jmax(2.5f, size * 0.045f);
    juce::Path pointer;
    pointer.startNewSubPath(onCircle(centre, capRadius * 0.3f, valueAngle));
    pointer.lineTo(onCircle(centre, capRadius * 0.86f, valueAngle));
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.strokePath(pointer, roundStroke(pointerWidth + 1.5f));
    g.setColour(ArtworkStyle::textBright);
    g.strokePath(pointer, roundStroke(pointerWidth));
}

void KnobPainter::paintStepped(juce::Graphics& g, juce::Rectangle<float> area, int step, int stepCount,
                               const juce::String& caption, const ArtworkFonts& fonts, juce::Colour accent)
{
    const float size = area.getWidth();
    const auto centre = area.getCentre();
    const float dotRadius = size * 0.055f;
    const float ringRadius = size * 0.5f - dotRadius - 1.5f;

    for (int i = 0; i < stepCount; ++i)
    {
        // Dividing by stepCount - 1 puts the first and last dots at the ends of the travel, so at
        // least two steps are required. Three steps land on -135, 0 and 135 degrees.
        const float a = startAngle + (float)i / (float)(stepCount - 1) * (endAngle - startAngle);
        const auto dot =
            juce::Rectangle<float>(2 * dotRadius, 2 * dotRadius).withCentre(onCircle(centre, ringRadius, a));
        if (i == step)
        {
            g.setColour(accent.withAlpha(0.3f));
            g.fillEllipse(dot.expanded(dotRadius * 0.7f));
            g.setColour(accent);
        }
        else
        {
            g.setColour(ArtworkStyle::groove);
            g.fillEllipse(dot.expanded(0.8f));
            g.setColour(juce::Colour(0xff2a2e3a));
        }
        g.fillEllipse(dot);
    }

    const float capRadius = size * 0.33f;
    paintCap(g, centre, capRadius);

    const float a = startAngle + (float)step / (float)(stepCount - 1) * (endAngle - startAngle);
    juce::Path pointer;
    // The pointer stays near the rim, from 78% to 97% of the cap's radius, to leave the middle to
    // the caption.
    pointer.startNewSubPath(onCircle(centre, capRadius * 0.78f, a));
    pointer.lineTo(onCircle(centre, capRadius * 0.97f, a));
    g.setColour(ArtworkStyle::textBright);
    g.strokePath(pointer, roundStroke(juce::jmax(2.5f, size * 0.05f)));

    g.setColour(accent.brighter(0.3f));
    g.setFont(fonts.bold(size * 0.3f));
    g.drawText(caption,
               juce::Rectangle<float>(2 * capRadius, 2 * capRadius).withCentre(centre).translated(0.0f, 0.5f),
               juce::Justification::centred, false);
}
