// Feeds arbitrary bytes to the description-file loader (and so to the tokenizer) as the
// text of a description and as the files it includes, through a temporary skin folder.

#include "DescriptionLoaderFuzz.h"

#include "gui/XImageManager.h"
#include "gui/XView.h"
#include "gui/describe/XDescriptionLoader.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {
std::string& FolderToRemove()
{
    static std::string* path = new std::string;
    return *path;
}

struct World
{
    World()
    {
        // One folder per process, so parallel runs never write into each other's files.
        folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getChildFile("qx-fuzz-describe-" + juce::String(int(::getpid())));
        folder.getChildFile("Skins/F/Dialogs").createDirectory();
        FolderToRemove() = folder.getFullPathName().toStdString();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(FolderToRemove(), ignored);
        });
        XImageManager::Get().SetBaseFolder(folder.getFullPathName().toStdString());
        XImageManager::Get().AddSkin("F");
        a = folder.getChildFile("Skins/F/Dialogs/a.txt").getFullPathName().toStdString();
        b = folder.getChildFile("Skins/F/Dialogs/b.txt").getFullPathName().toStdString();
    }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::File folder;
    std::string a, b; // the two include files
};

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}
} // namespace

int FuzzDescriptionLoader(const uint8_t* data, size_t size)
{
    // Never destroyed: shutting the GUI library down from an exit handler runs into its
    // own static objects already gone.
    static World& world = *new World();
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The same bytes are also the include files "a.txt" and "b.txt", so includes, macros
    // and "addtoview" reach hostile text, themselves and each other.
    const auto half = text.substr(0, text.size() / 2);
    // Written in place (not through a temporary file and a rename): the files are the fuzzer's
    // own, and writing them is most of an input's time.
    WriteFile(world.a, text);
    WriteFile(world.b, half);

    auto root = std::make_unique<XView>("root");
    XDescriptionLoader loader(root.get());
    loader.LoadText(text, "Dialogs\\fuzz.txt");
    root = std::make_unique<XView>("root");
    LoadDescription(root.get(), "Dialogs\\a.txt");
    return 0;
}

#ifdef QX_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzDescriptionLoader(data, size); }
#endif
