#include "ArtworkGenerator.h"

#include "ArtworkStyle.h"
#include "BackgroundPainter.h"
#include "ButtonPainter.h"
#include "FilmStrip.h"
#include "KnobPainter.h"
#include "LogoPainter.h"
#include "ui/PanelLayout.h"

using PanelLayout::DesignRect;

namespace
{
// Frames are numbered 0 to 99, so frame / 99 spans exactly 0.0 to 1.0. The preview's frame 50 is
// 0.505, just past the middle.
constexpr int knobFrames = 100;
constexpr int selectorChoices = 6;
// Frame 0 is unlit; frames 1, 2 and 3 have one third, two thirds and full opacity.
constexpr int ledFrames = 4;
constexpr int ledFrameWidth = 53;
constexpr int ledFrameHeight = 45;

struct KnobSpec
{
    const char* name;
    DesignRect rect;
    juce::Colour accent;
    bool fromCentre;
};

// Both renderAll and renderPreview walk this list, so a knob added here gets a strip and a place
// in the preview. Its well in the background comes from a separate list in
// BackgroundPainter::paintKnobWells.
const std::vector<KnobSpec>& knobSpecs()
{
    using namespace PanelLayout;
    using namespace ArtworkStyle;
    static const std::vector<KnobSpec> specs{
        {"lowCutFrequencyStrip", lowCutFrequency, eqAccent, false},
        {"bellFrequencyStrip", bellFrequency, eqAccent, false},
        {"bellGainStrip", bellGain, eqAccent, true},
        {"bellQStrip", bellQ, eqAccent, false},
        {"highShelfFrequencyStrip", highShelfFrequency, eqAccent, false},
        {"highShelfGainStrip", highShelfGain, eqAccent, true},
        {"compressorThresholdStrip", compressorThreshold, compressorAccent, false},
        {"compressorOutputGainStrip", compressorOutputGain, compressorAccent, true},
        {"deEsserLeftCrossoverStrip", deEsserLeftCrossover, deEsserAccent, false},
        {"deEsserRightCrossoverStrip", deEsserRightCrossover, deEsserAccent, false},
        {"deEsserReductionStrip", deEsserReduction, deEsserAccent, false},
        {"outputLevelStrip", outputLevel, outputAccent, true},
    };
    return specs;
}

// Frames lie side by side, so the strip's width must be a multiple of frameCount: a strip of 4
// frames that is 212 wide gives 53 per frame, and frame 2 starts at x = 106.
juce::Image frameOf(const juce::Image& strip, int frameCount, int frame)
{
    const int w = strip.getWidth() / frameCount;
    return strip.getClippedImage({frame * w, 0, w, strip.getHeight()});
}

void paintLevelStandIn(juce::Graphics& g, juce::Rectangle<int> area, float db)
{
    const auto f = area.toFloat();
    // The gradient runs from the bottom (0.0, -60 dB) to the top (1.0, 0 dB). White holds up to
    // 0.9, which is -6 dB, and red is complete at 55/60, which is -5 dB, so the change takes 1 dB.
    juce::ColourGradient gradient(juce::Colour(0xfff1f1f1), 0.0f, f.getBottom(), juce::Colour(0xffe10000),
                                  0.0f, f.getY(), false);
    gradient.addColour(0.9, juce::Colour(0xfff1f1f1));
    gradient.addColour(55.0 / 60.0, juce::Colour(0xffe10000));
    g.setGradientFill(gradient);
    g.fillRect(area);
    g.setColour(juce::Colours::black);
    // The bar is painted at full height and the part above the level blacked out: at -14 dB the
    // top 14/60 of the area, about 23%, goes black. The colours thus stay fixed to the scale
    // whatever the level.
    g.fillRect(f.withHeight(f.getHeight() * -db / 60.0f));
}
} // namespace

ArtworkGenerator::ArtworkGenerator(const ArtworkFonts& f) : fonts(f) {}

std::map<juce::String, juce::Image> ArtworkGenerator::renderAll() const
{
    std::map<juce::String, juce::Image> images;

    for (const auto& spec : knobSpecs())
    {
        const KnobPainter::Look look{spec.accent, spec.fromCentre, spec.rect.w >= 75};
        images[spec.name] =
            FilmStrip::render(knobFrames, spec.rect.w, spec.rect.h,
                              [&](auto& g, auto area, int frame)
                              { KnobPainter::paint(g, area, (float)frame / (float)(knobFrames - 1), look); });
    }

    const auto& slope = PanelLayout::lowCutSlope;
    // The frame number indexes this list, so frame 1 reads "24". The preview passes the count 3 by
    // hand and must follow any change here.
    const juce::StringArray slopes{"12", "24", "48"};
    images["lowCutSlopeStrip"] =
        FilmStrip::render(slopes.size(), slope.w, slope.h,
                          [&](auto& g, auto area, int frame) {
                              KnobPainter::paintStepped(g, area, frame, slopes.size(), slopes[frame], fonts,
                                                        ArtworkStyle::eqAccent);
                          });

    // Switches are drawn inverted: frame 0 is the switch on.
    const auto switchStrip = [&](DesignRect rect, const juce::String& text, juce::Colour accent)
    {
        return FilmStrip::render(2, rect.w, rect.h,
                                 [&](auto& g, auto area, int frame)
                                 { ButtonPainter::paintSwitch(g, area, text, frame == 0, accent, fonts); });
    };
    images["isolateDeEssedStrip"] =
        switchStrip(PanelLayout::isolateDeEssed, "ISOLATE", ArtworkStyle::deEsserAccent);
    images["analogEnabledStrip"] =
        switchStrip(PanelLayout::analogEnabled, "ANALOG", ArtworkStyle::compressorAccent);

    const auto& selector = PanelLayout::dspOrderSelector;
    images["dspOrderSelectorStrip"] = FilmStrip::render(selectorChoices, selector.w, selector.h,
                                                        [](auto& g, auto area, int frame)
                                                        { ButtonPainter::paintSelector(g, area, frame); });

    images["deEsserLedStrip"] =
        FilmStrip::render(ledFrames, ledFrameWidth, ledFrameHeight,
                          [](auto& g, auto area, int frame)
                          {
                              if (frame == 0)
                                  return;
                              // Each lit frame is the full LED at a third more opacity than the one before.
                              auto led = FilmStrip::blank(ledFrameWidth, ledFrameHeight);
                              {
                                  // This Graphics ends with its scope, before led is used as a
                                  // source image.
                                  juce::Graphics lg(led);
                                  ButtonPainter::paintLitLed(lg, area, ArtworkStyle::deEsserAccent);
                              }
                              // Fading the finished LED as one image keeps its overlapping layers
                              // from showing through each other, as they could if each were drawn
                              // translucent.
                              g.setOpacity((float)frame / (float)(ledFrames - 1));
                              g.drawImageAt(led, 0, 0);
                          });

    images["mainPanelBackground"] = BackgroundPainter(fonts).paint();

    const auto& info = PanelLayout::infoButton;
    for (const bool over : {false, true})
    {
        auto face = FilmStrip::blank(info.w, info.h);
        juce::Graphics g(face);
        ButtonPainter::paintInfo(g, face.getBounds().toFloat(), over, fonts);
        images[over ? "infoButtonOver" : "infoButtonNormal"] = face;
    }

    auto logo = FilmStrip::blank(80, 94);
    {
        juce::Graphics g(logo);
        LogoPainter::paint(g, logo.getBounds().toFloat());
    }
    images["aboutLogo"] = logo;
    return images;
}

// Expects the map that renderAll returns: images.at throws std::out_of_range if a name is absent.
juce::Image ArtworkGenerator::renderPreview(const std::map<juce::String, juce::Image>& images) const
{
    using namespace PanelLayout;
    auto preview = juce::Image(juce::Image::ARGB, width / 2, height / 2, true, juce::SoftwareImageType());
    juce::Graphics g(preview);
    g.fillAll(juce::Colours::black);

    // What the editor shows through the windows, roughly: a voice spectrum, levels, some reduction.
    const auto display = BackgroundPainter::atHalfSize(spectrum).toFloat();
    for (const auto& [colour, lift] :
         {std::pair{ArtworkStyle::spectrumIn, 0.0f}, {ArtworkStyle::spectrumOut, 12.0f}})
    {
        juce::Path shape;
        shape.startNewSubPath(display.getBottomLeft());
        // The added steps of 0.01 may not land exactly on 1.0; the line to the bottom right corner
        // below closes the shape either way.
        for (float x = 0.0f; x <= 1.0f; x += 0.01f)
        {
            // An arch that peaks near x = 0.35 with a ripple on it. There the first curve is about
            // -26 dB, drawn at (-26 + 50) / 50 = 48% of the height; values under -50 dB are
            // clamped to the bottom edge.
            const float db =
                -30.0f + lift * x - 14.0f * std::pow(x - 0.35f, 2.0f) * 6.0f + 4.0f * std::sin(x * 40.0f);
            shape.lineTo(display.getX() + x * display.getWidth(),
                         display.getBottom() -
                             display.getHeight() * juce::jlimit(0.0f, 1.0f, (db + 50.0f) / 50.0f));
        }
        shape.lineTo(display.getBottomRight());
        shape.closeSubPath();
        g.setColour(colour);
        g.fillPath(shape);
    }
    g.setColour(juce::Colours::white);
    // A flat EQ curve: 0 dB lies 16/36 down an axis from +16 to -20 dB, the same mapping as eqY in
    // BackgroundPainter.cpp.
    const float zeroDb = display.getY() + display.getHeight() * 16.0f / 36.0f;
    g.drawLine(display.getX(), zeroDb, display.getRight(), zeroDb, 2.0f);

    paintLevelStandIn(g, BackgroundPainter::atHalfSize(inputLevelMeter), -14.0f);
    paintLevelStandIn(g, BackgroundPainter::atHalfSize(outputLevelMeter), -4.0f);
    const auto opto = BackgroundPainter::atHalfSize(optoMeter);
    g.setColour(juce::Colour(0xffe0931f));
    // 6 dB of reduction on the 0 to 20 dB scale that paintDynamics prints, so 30% of the width.
    g.fillRect(opto.withWidth(opto.getWidth() * 6 / 20));
    const auto band = BackgroundPainter::atHalfSize(freqRangeMeter);
    g.setColour(juce::Colour(0xff30395f));
    g.fillRect(band);
    g.setColour(juce::Colours::black);
    // Blacks out the middle from 25% to 85.7% of the width, leaving the blue at both ends.
    g.fillRect(band.toFloat()
                   .withX((float)band.getX() + band.getWidth() * 0.25f)
                   .withWidth(band.getWidth() * 0.607f));
    g.setColour(juce::Colours::white);
    g.setFont(fonts.regular(10.0f));
    g.drawText("7000 Hz", band.reduced(5, 0), juce::Justification::centredLeft, false);
    g.drawText("14000 Hz", band.reduced(5, 0), juce::Justification::centredRight, false);

    g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
    g.drawImage(images.at("mainPanelBackground"), preview.getBounds().toFloat());

    const auto place = [&](const char* name, DesignRect rect, int frameCount, int frame) {
        g.drawImage(frameOf(images.at(name), frameCount, frame),
                    BackgroundPainter::atHalfSize(rect).toFloat());
    };
    for (const auto& spec : knobSpecs())
        place(spec.name, spec.rect, knobFrames, knobFrames / 2);
    place("lowCutSlopeStrip", lowCutSlope, 3, 1);
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    // Frame 1 is the switch off and frame 0 the switch on, so the preview shows one of each.
    place("isolateDeEssedStrip", isolateDeEssed, 2, 1);
    place("analogEnabledStrip", analogEnabled, 2, 0);
    g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
    place("dspOrderSelectorStrip", dspOrderSelector, selectorChoices, 0);
    place("infoButtonNormal", infoButton, 1, 0);

    // The LED row lit two thirds of the way, placed the way the de-esser meter places its LEDs.
    const auto meter = BackgroundPainter::atHalfSize(deEsserMeter);
    const auto& leds = images.at("deEsserLedStrip");
    g.saveState();
    // The LED images are taller than the row they sit in, so whatever passes the meter's edge is
    // clipped.
    g.reduceClipRegion(meter);
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    const float cell = (float)meter.getWidth() / 9.0f;
    for (int i = 0; i < 9; ++i)
    {
        // 0.67 * 9 = 6.03 LEDs: the first six get fill 1, the seventh 0.03 and the last two 0.
        const float fill = juce::jlimit(0.0f, 1.0f, 0.67f * 9.0f - (float)i);
        const float e = (ledFrames - 1) * fill;
        // A fill between two frames is shown by cross-fading them. The seventh LED has e = 3 *
        // 0.03 = 0.09, so frame 0 is drawn at 0.91 opacity and frame 1 at 0.09.
        const int k = (int)std::floor(e);
        const float t = e - (float)k;
        // Half the 53 x 45 frame, centred in its cell. Vertically it is centred on a height of 18,
        // so it starts 2.25 above the meter.
        const auto dest =
            juce::Rectangle<float>((float)meter.getX() + (float)i * cell + (cell - 26.5f) * 0.5f,
                                   (float)meter.getY() + (18.0f - 22.5f) * 0.5f, 26.5f, 22.5f);
        const auto destInt = juce::Rectangle<int>((int)dest.getX(), (int)dest.getY(), 26, 22).toFloat();
        g.setOpacity(1.0f - t);
        g.drawImage(frameOf(leds, ledFrames, k), destInt);
        // A full LED has e = 3 and t = 0, so the second draw is skipped and the frame index stays
        // within the strip.
        if (t > 0.0f)
        {
            g.setOpacity(t);
            g.drawImage(frameOf(leds, ledFrames, (int)std::ceil(e)), destInt);
        }
    }
    g.restoreState();
    return preview;
}
