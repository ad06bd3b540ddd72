// skingen [--density 1|2|all] <System folder>: draws the installation's System folder and
// System.rsc: the skin's pictures, and unless told otherwise their "@2x" forms for a zoomed
// interface, the cursors, colour, font and dialog files.
#include "Families.h"
#include "Paint.h"

#include <cstring>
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

int main(int argc, char** argv)
{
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
