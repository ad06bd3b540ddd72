// skingen <System folder>: draws the installation's System folder and System.rsc.
#include "Families.h"

#include <iostream>

// Every draw step fills the same SkinWriter, and one write call then takes the target folder; the
// exit code is 2 for bad usage, 1 for a failed write.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: skingen <System folder>\n";
        return 2;
    }
    // juce::File expects an absolute path, so a relative argument is resolved against the working
    // directory; an absolute one replaces it.
    juce::File systemDir(juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(argv[1])));

    skin::SkinWriter out("QX1");
    skin::drawChrome(out);
    skin::drawToolbar(out);
    skin::drawWidgets(out);
    skin::drawButtons(out);
    skin::drawMeters(out);
    skin::drawFrontPanel(out);
    skin::drawBackgrounds(out);
    skin::drawDelaySkin(out);
    skin::writeDataFiles(out);

    juce::String error;
    if (!out.write(systemDir, error))
    {
        std::cerr << "skingen: " << error << "\n";
        return 1;
    }
    std::cout << "skingen: " << out.fileCount() << " files in " << systemDir.getFullPathName() << "\n";
    return 0;
}
