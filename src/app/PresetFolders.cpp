#include "app/PresetFolders.h"

#include "app/RootFolder.h"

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

bool KeepsPresetsForTheUser(const XString& exeFolder)
{
    if (FindRootFolderFrom(exeFolder).empty() && !FindInstalledRoot(exeFolder).empty())
        return true;
    const juce::File folder{juce::String(exeFolder)};
    return folder.isDirectory() && !folder.hasWriteAccess();
}

XString UserPresetRoot(const XString& appName)
{
    // Preset files are the user's documents: he names them, opens them from the file manager
    // (they have their own type) and takes them to other machines. A hidden data folder
    // ($XDG_DATA_HOME) would keep them out of sight of both; the log and settings, which are
    // the program's, stay in the state and configuration folders.
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
        .getChildFile(juce::String(PresetRootName(appName)))
        .getFullPathName()
        .toStdString();
}

namespace {
XString Created(const juce::File& folder)
{
    folder.createDirectory();
    return folder.getFullPathName().toStdString();
}
} // namespace

XString PresetStartFolder(const XString& exeFolder, const XString& appName)
{
    if (KeepsPresetsForTheUser(exeFolder))
        return Created(juce::File(juce::String(UserPresetRoot(appName))));
    return juce::File(juce::String(exeFolder)).getChildFile("Presets").getFullPathName().toStdString();
}

XString PresetFolderFor(const XString& exeFolder, const XString& appName, const XString& leaf)
{
    if (!KeepsPresetsForTheUser(exeFolder))
        return FindPresetFolder(exeFolder, appName, leaf);
    const juce::File folder = juce::File(juce::String(UserPresetRoot(appName))).getChildFile(juce::String(leaf));
    return leaf == "User Presets" ? Created(folder) : folder.getFullPathName().toStdString();
}

XString FirmwareOfferFolder(const XString& exeFolder)
{
    if (!KeepsPresetsForTheUser(exeFolder))
        return exeFolder;
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getFullPathName().toStdString();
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
