#include "app/RootFolder.h"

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
    // A relative XDG_STATE_HOME is invalid by the base-directory rules and is ignored.
    juce::File state;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && juce::File::isAbsolutePath(xdg))
        state = juce::File(xdg);
    else
        state = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".local/state");
    const juce::File folder = state.getChildFile("Brenvik").getChildFile("Qorvex Editor");
    folder.createDirectory();
    return folder.getFullPathName().toStdString();
}
} // namespace qx::app
