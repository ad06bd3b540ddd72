#include "app/RootFolder.h"

#include "runtime/XLog.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <filesystem>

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

XString FindInstalledRoot(const XString& exeFolder)
{
    if (exeFolder.empty() || !juce::File::isAbsolutePath(juce::String(exeFolder)))
        return XString();
    const juce::File data =
        juce::File(juce::String(exeFolder)).getParentDirectory().getChildFile("share").getChildFile("qorvex-editor");
    return data.getChildFile("System").isDirectory() ? data.getFullPathName().toStdString() : XString();
}

XString FindRootFolderFor(const XString& exeFolder)
{
    const XString above = FindRootFolderFrom(exeFolder);
    return above.empty() ? FindInstalledRoot(exeFolder) : above;
}

XString ExecutableFolder()
{
    // The kernel's own link to the running program: the library's executable file is the name
    // the program was started by, resolved against the working folder of the moment, which the
    // editor changes to its root folder.
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.is_absolute())
        return exe.parent_path().string();
    return juce::File::getSpecialLocation(juce::File::currentExecutableFile)
        .getParentDirectory()
        .getFullPathName()
        .toStdString();
}

XString LogFolderFor(const XString& exeFolder)
{
    if (!FindRootFolderFrom(exeFolder).empty() || FindInstalledRoot(exeFolder).empty())
        return exeFolder;
    const juce::File folder{juce::String(StateLogFolder())};
    folder.createDirectory();
    return folder.getFullPathName().toStdString();
}
} // namespace qx::app
