#pragma once

// Where every child of the main panel lies, in design units of the 2500 x 400 design. The artwork
// generator draws the background around these rectangles and the tests check it against them.
namespace PanelLayout
{
struct DesignRect
{
    int x, y, w, h;

    constexpr int right() const { return x + w; }
    constexpr int bottom() const { return y + h; }
};

constexpr int width = 2500;
constexpr int height = 400;

constexpr DesignRect infoButton{2449, 50, 31, 30};
constexpr DesignRect lowCutFrequency{860, 29, 60, 60};
constexpr DesignRect lowCutSlope{760, 72, 60, 60};
constexpr DesignRect bellFrequency{850, 170, 60, 60};
constexpr DesignRect bellGain{987, 111, 60, 60};
constexpr DesignRect bellQ{987, 230, 60, 60};
constexpr DesignRect highShelfFrequency{860, 312, 60, 60};
constexpr DesignRect highShelfGain{760, 269, 60, 60};
constexpr DesignRect compressorThreshold{1618, 31, 130, 130};
constexpr DesignRect compressorOutputGain{1790, 31, 130, 130};
constexpr DesignRect deEsserLeftCrossover{1719, 215, 75, 75};
constexpr DesignRect deEsserRightCrossover{1831, 215, 75, 75};
constexpr DesignRect deEsserReduction{1579, 244, 100, 100};
constexpr DesignRect isolateDeEssed{1336, 329, 96, 37};
constexpr DesignRect dspOrderSelector{1991, 32, 60, 339};
constexpr DesignRect analogEnabled{2180, 98, 95, 39};
constexpr DesignRect outputLevel{2168, 236, 115, 115};
constexpr DesignRect inputLevelMeter{71, 51, 48, 298};
constexpr DesignRect outputLevelMeter{2382, 54, 46, 293};
constexpr DesignRect optoMeter{1205, 113, 343, 43};
constexpr DesignRect spectrum{159, 61, 554, 276};
constexpr DesignRect deEsserMeter{1234, 276, 300, 35};
constexpr DesignRect freqRangeMeter{1720, 326, 190, 49};
} // namespace PanelLayout
