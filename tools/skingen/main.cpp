// skingen [--density 1|2|all] <System folder>: draws the installation's System folder and
// System.rsc: the skin's pictures, and unless told otherwise their "@2x" forms for a zoomed
// interface, the cursors, colour, font and dialog files.
// skingen --icon FILE.svg SIZE OUT.png: the program's icon drawn at SIZE x SIZE pixels (the
// icon theme's fixed sizes).
#include "Families.h"
#include "Paint.h"

#include <cstring>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <iostream>
#include <vector>

namespace {
void drawEverything(skin::SkinWriter& out)
{
    skin::drawChrome(out);
    skin::drawToolbar(out);
    skin::drawWidgets(out);
    skin::drawButtons(out);
    skin::drawMeters(out);
    skin::drawFrontPanel(out);
    skin::drawBackgrounds(out);
    skin::drawDelaySkin(out);
    skin::writeDataFiles(out);
}
} // namespace

static int drawIcon(const char* svg, const char* size, const char* png)
{
    const int pixels = juce::String(size).getIntValue();
    std::unique_ptr<juce::Drawable> icon;
    if (auto xml = juce::parseXML(juce::File::getCurrentWorkingDirectory().getChildFile(svg)))
        icon = juce::Drawable::createFromSVG(*xml);
    if (icon == nullptr || pixels < 8 || pixels > 1024)
    {
        std::cerr << "skingen: cannot draw the icon " << svg << " at " << size << " pixels\n";
        return 1;
    }
    juce::Image image(juce::Image::ARGB, pixels, pixels, true);
    {
        juce::Graphics g(image);
        icon->drawWithin(g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    }
    const juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile(png);
    out.getParentDirectory().createDirectory();
    out.deleteFile();
    juce::FileOutputStream stream(out);
    if (!stream.openedOk() || !juce::PNGImageFormat().writeImageToStream(image, stream))
    {
        std::cerr << "skingen: cannot write " << png << "\n";
        return 1;
    }
    return 0;
}

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--icon") == 0)
        return drawIcon(argv[2], argv[3], argv[4]);
    std::vector<int> densities{1, 2};
    const char* folder = nullptr;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--density") == 0 && i + 1 < argc)
        {
            const juce::String d(argv[++i]);
            if (d == "1")
                densities = {1};
            else if (d == "2")
                densities = {2};
            else if (d == "all")
                densities = {1, 2};
            else
            {
                std::cerr << "skingen: unknown density " << argv[i] << " (1, 2 or all)\n";
                return 2;
            }
        }
        else if (folder == nullptr && argv[i][0] != '-')
            folder = argv[i];
        else
            folder = nullptr, i = argc;
    }
    if (folder == nullptr)
    {
        std::cerr << "usage: skingen [--density 1|2|all] <System folder>\n";
        return 2;
    }
    juce::File systemDir(juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(folder)));

    skin::SkinWriter out("QX1");
    for (int d : densities)
    {
        // The data files (texts) are written once, with the plain pictures; a dense-only run
        // writes only pictures.
        skin::setDensity(d);
        out.setDensity(d);
        drawEverything(out);
    }

    juce::String error;
    if (!out.write(systemDir, error))
    {
        std::cerr << "skingen: " << error << "\n";
        return 1;
    }
    std::cout << "skingen: " << out.fileCount() << " files in " << systemDir.getFullPathName() << "\n";
    return 0;
}
