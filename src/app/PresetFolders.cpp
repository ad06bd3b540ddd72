/*
 * Picks the preset root name for an application, searches for a preset folder from a starting
 * folder upwards, and tests whether a file sits directly in a folder.
 */
#include "app/PresetFolders.h"

#include <juce_core/juce_core.h>

namespace qx::app {
XString PresetRootName(const XString& appName)
{
    return appName == "Tamsel-40 Editor" ? "Tamsel-40 Presets" : "Qorvex Presets";
}

XString FindPresetFolder(const XString& start, const XString& appName, const XString& leaf)
{
    const juce::String relative = juce::String(PresetRootName(appName)) + "/" + juce::String(leaf);
    juce::File folder{juce::String(start)};
    juce::File candidate = folder.getChildFile(relative);
    // From "/opt/qx" it tries "/opt/qx", "/opt" and "/", then stops because "/" is shorter than 3
    // characters. "C:\" passes the length test, but is its own parent, which ends the loop.
    while (!candidate.isDirectory() && folder.getFullPathName().length() >= 3)
    {
        const juce::File parent = folder.getParentDirectory();
        if (parent == folder)
            break;
        folder = parent;
        candidate = folder.getChildFile(relative);
    }
    return candidate.getFullPathName().toStdString();
}

bool IsInFolder(const XString& file, const XString& folder)
{
    if (file.empty() || folder.empty())
        return false;
    const juce::File f{juce::String(file)};
    const juce::File dir{juce::String(folder)};
    return f.getParentDirectory() == dir || f.getParentDirectory().getLinkedTarget() == dir.getLinkedTarget();
}
} // namespace qx::app
