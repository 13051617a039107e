/*
 * Renders all artwork, saves each image as a PNG in the resources directory and then composes a
 * preview from the same images. The exit code is 2 for missing arguments and 1 when the fonts are
 * not found or a write fails; the first failed write ends the run and leaves the files already
 * written in place.
 */
#include "ArtworkFonts.h"
#include "ArtworkGenerator.h"
#include "FilmStrip.h"

#include <iostream>

// Usage: halcyra_artwork <resources dir> <preview png> [font dir]
int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::cerr << "usage: halcyra_artwork <resources dir> <preview png> [font dir]\n";
        return 2;
    }
    // JUCE has to be initialised before fonts and images are used, and stays so until main
    // returns.
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File resources(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    const juce::File preview(juce::File::getCurrentWorkingDirectory().getChildFile(argv[2]));
    // The font directory goes to juce::File unresolved, so it must be an absolute path, unlike the
    // other two.
    const ArtworkFonts fonts(juce::File(argc > 3 ? argv[3] : "/usr/share/fonts/truetype/dejavu"));
    if (!fonts.isValid())
    {
        std::cerr << "DejaVu Sans not found (package fonts-dejavu-core)\n";
        return 1;
    }

    const ArtworkGenerator generator(fonts);
    const auto images = generator.renderAll();
    resources.createDirectory();
    for (const auto& [name, image] : images)
    {
        const auto file = resources.getChildFile(name + ".png");
        if (!FilmStrip::writePng(image, file))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
        std::cout << file.getFileName() << " " << image.getWidth() << "x" << image.getHeight() << " "
                  << file.getSize() << " bytes\n";
    }
    preview.getParentDirectory().createDirectory();
    if (!FilmStrip::writePng(generator.renderPreview(images), preview))
    {
        std::cerr << "cannot write " << preview.getFullPathName() << "\n";
        return 1;
    }
    std::cout << "preview " << preview.getFullPathName() << "\n";
    return 0;
}
