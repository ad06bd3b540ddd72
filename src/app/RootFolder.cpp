/*
 * Climbs from a start folder, testing that folder first and then each parent, until one holds
 * "System".
 */
#include "app/RootFolder.h"

#include <juce_core/juce_core.h>

namespace qx::app {
XString FindRootFolderFrom(const XString& start)
{
    juce::File candidate{juce::String(start)};
    while (candidate.getFullPathName().isNotEmpty())
    {
        if (candidate.getChildFile("System").isDirectory())
            return candidate.getFullPathName().toStdString();
        const juce::File parent = candidate.getParentDirectory();
        // JUCE gives the top of the file system as its own parent; without this test the loop
        // would never end there.
        if (parent == candidate)
            break;
        candidate = parent;
    }
    return XString();
}

XString ExecutableFolder()
{
    return juce::File::getSpecialLocation(juce::File::currentExecutableFile)
        .getParentDirectory()
        .getFullPathName()
        .toStdString();
}
} // namespace qx::app
