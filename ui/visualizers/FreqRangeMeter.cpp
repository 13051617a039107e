#include "ui/visualizers/FreqRangeMeter.h"

#include "engine/ParameterIds.h"
#include "ui/Juce8Compat.h"

#include <cmath>

namespace
{
float valueOf(const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1(parameter.getValue());
}
} // namespace

FreqRangeMeter::FreqRangeMeter(const StylesStore& stylesStore, AppState& state)
    : StyledComponent(stylesStore), appState(state), bandColour(styles.colour(StyleColour::meterMask)),
      leftCrossoverParameter(appState.parameters.getParameter(ParameterIds::deEsserLeftCrossover)),
      rightCrossoverParameter(appState.parameters.getParameter(ParameterIds::deEsserRightCrossover))
{
    leftCrossoverParameter->addListener(this);
    rightCrossoverParameter->addListener(this);
}

FreqRangeMeter::~FreqRangeMeter()
{
    leftCrossoverParameter->removeListener(this);
    rightCrossoverParameter->removeListener(this);
}

float FreqRangeMeter::positionInRange(const juce::RangedAudioParameter& parameter)
{
    const auto& r = parameter.getNormalisableRange();
    // Never negative, and a zero length gives position 0 instead of a division by zero. The
    // position is linear in the parameter's unit, whatever the range's skew: 4000 in a range from
    // 2000 to 10000 gives 0.25.
    const float length = juce::jmax(r.end, r.start) - r.start;
    return length > 0.0f ? (valueOf(parameter) - r.start) / length : 0.0f;
}

juce::Rectangle<float> FreqRangeMeter::bandArea(float width, float height, float leftPosition,
                                                float rightPosition)
{
    // The left edge is at width * left / 2 and the right edge at width * (1 + right) / 2; the
    // third value is their difference. Width 200 with both positions at 0.5 gives a bar from 50 to
    // 150. Positions within 0 to 1 cannot make it negative.
    return {width * leftPosition * 0.5f, 0.0f, (rightPosition + 1.0f - leftPosition) * width * 0.5f, height};
}

FreqRangeMeter::LabelBoxes FreqRangeMeter::labelBoxes(float width, float height)
{
    // A width of 200 gives a margin of 10 and two boxes of 90, which meet at 100.
    const float margin = std::round(width * 0.05f);
    const float textWidth = juce::jmax(width - 2.0f * margin, 0.0f);
    const float textHeight = juce::jmax(height, 0.0f);
    const float half = juce::jmin(textWidth, textWidth * 0.5f);
    return {{margin, 0.0f, half, textHeight}, {margin + half, 0.0f, textWidth - half, textHeight}};
}

juce::String FreqRangeMeter::label(float hertz)
{
    return juce::String(hertz) + " Hz";
}

FreqRangeMeter::Geometry FreqRangeMeter::geometry() const
{
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    return {bandArea(width, height, positionInRange(*leftCrossoverParameter),
                     positionInRange(*rightCrossoverParameter)),
            labelBoxes(width, height), label(valueOf(*leftCrossoverParameter)),
            label(valueOf(*rightCrossoverParameter))};
}

void FreqRangeMeter::paint(juce::Graphics& g)
{
    const auto drawn = geometry();
    g.fillAll(juce::Colour(backgroundColour));
    g.setColour(bandColour);
    g.fillRect(drawn.band);
    g.setColour(juce::Colours::white);
    g.setFont(juce::Font(juce::FontOptions(juce::String(), 10.0f, juce::Font::plain)));
    g.drawText(drawn.leftLabel, drawn.boxes.left, juce::Justification::centredLeft, false);
    g.drawText(drawn.rightLabel, drawn.boxes.right, juce::Justification::centredRight, false);
}

bool FreqRangeMeter::refreshIfChanged()
{
    // Cleared before the repaint is requested, so a later change raises the flag again and is
    // picked up on the next tick.
    if (!crossoversChanged.exchange(false))
        return false;
    repaint();
    return true;
}

void FreqRangeMeter::parameterValueChanged(int, float)
{
    crossoversChanged.store(true);
}

void FreqRangeMeter::parameterGestureChanged(int, bool) {}
