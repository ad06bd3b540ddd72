// The qorvex-editor program: command-line options, demo mode, then the editor.

#include "app/DemoSimulator.h"
#include "app/QX1App.h"
#include "app/RootFolder.h"
#include "app/UiZoom.h"
#include "app/SingleInstance.h"
#include "runtime/Version.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {
// Owns the simulated unit for the whole run. It stays null without --demo, and main resets it once
// the GUI loop has returned.
std::unique_ptr<qx::app::DemoSimulator> gDemo;
// At namespace scope because SetRunning is handed its address: the object has to outlive the
// application that main runs.
qx::app::SingleInstance gInstance;

void PrintHelp()
{
    std::printf("Usage: qorvex-editor [options] [FILE.qx1]\n"
                "The desktop editor for the Qorvex loudspeaker management processor. FILE is a preset\n"
                "file to open. When the editor already runs, it comes to the front (and opens FILE).\n"
                "\n"
                "Options:\n"
                "  --demo      start a simulated unit (qx1-sim) on a private device directory\n"
                "              and edit it, as if a unit were plugged in\n"
                "  --scale N   draw the interface at N percent for this run: 100, 125, 150, 175\n"
                "              or 200 (Window > Zoom chooses it for every run; without either\n"
                "              the editor follows the desktop's scale, GDK_SCALE or Xft.dpi)\n"
                "  --demo-identity KIND   the simulated unit of --demo is normal, locked, slaved or\n"
                "              outdated (its firmware is out of date: the editor offers the update)\n"
                "  --help      this text\n"
                "  --version   the editor's version\n"
                "\n"
                "Environment:\n"
                "  QX1_DEVICE_DIR   where units appear (default $XDG_RUNTIME_DIR/qorvex/devices)\n"
                "  GDK_SCALE        the desktop's scale, when no zoom was chosen\n");
}

// JUCE calls this through createInstance and takes ownership of the returned object, hence the
// bare new.
juce::JUCEApplicationBase* CreateEditor() { return new QX1App(); }
} // namespace

int main(int argc, char* argv[])
{
    bool demo = false;
    XList<XString> simOptions;
    // Holds an absolute path, resolved against this process's working directory, because it may be
    // sent to a running editor that was started elsewhere. Empty means no file was given, which is
    // also how a second file name is noticed.
    XString file;
    // Arguments take effect from left to right, so an earlier mistake wins over a later --help:
    // "--bad --help" prints the error and returns 2.
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
        {
            PrintHelp();
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0)
        {
            std::printf("Qorvex Editor %s\n", qx::versionString());
            return 0;
        }
        if (std::strcmp(argv[i], "--demo") == 0)
            demo = true;
        else if (std::strcmp(argv[i], "--scale") == 0 || std::strncmp(argv[i], "--scale=", 8) == 0)
        {
            // Index 7 is the character after "--scale". In "--scale=150" it is '=', so the value
            // starts at index 8; in plain "--scale" it is the terminating zero, and the next
            // argument is consumed as the value. With no next argument the value is null and ends
            // in the error below.
            const char* value = argv[i][7] == '=' ? argv[i] + 8 : (i + 1 < argc ? argv[++i] : nullptr);
            const auto zoom = value != nullptr ? qx::app::UiZoom::Parse(value) : std::nullopt;
            if (!zoom)
            {
                std::fprintf(stderr, "qorvex-editor: unknown scale %s (use 100, 125, 150, 175 or 200)\n",
                             value != nullptr ? value : "(none)");
                return 2;
            }
            qx::app::UiZoom::SetCommandLineZoom(zoom);
        }
        else if (std::strcmp(argv[i], "--demo-identity") == 0)
        {
            if (i + 1 >= argc)
            {
                std::fprintf(stderr, "qorvex-editor: --demo-identity needs normal, locked, slaved or outdated\n");
                return 2;
            }
            // Assigns rather than appends, so the last --demo-identity wins. The kind is not
            // checked here but passed on to the simulator.
            simOptions = {"--identity", argv[++i]};
            demo = true;
        }
        else if (argv[i][0] == '-')
        {
            // Known options were matched above, so whatever else starts with a dash ends here. A
            // file with such a name has to be given as ./-name.
            std::fprintf(stderr, "qorvex-editor: unknown option %s (see --help)\n", argv[i]);
            return 2;
        }
        else if (file.empty())
            file = juce::File::getCurrentWorkingDirectory().getChildFile(argv[i]).getFullPathName().toStdString();
        else
        {
            std::fprintf(stderr, "qorvex-editor: one file at a time (%s and %s given)\n", file.c_str(), argv[i]);
            return 2;
        }
    }

    // One editor per session: a second start hands its file to the running one.
    const XString folder = qx::app::SingleInstance::DefaultFolder();
    XString error;
    // Claim has three outcomes. True makes this the running editor, with a non-empty error merely
    // printed; false with an empty error means another editor holds the folder; false with an
    // error means that could not be settled, and this editor starts anyway.
    if (gInstance.Claim(folder, error))
    {
        if (!error.empty())
            std::fprintf(stderr, "qorvex-editor: %s\n", error.c_str());
        qx::app::SingleInstance::SetRunning(&gInstance);
    }
    else if (error.empty())
    {
        // Just the file is handed over, and the program ends before demo is looked at: a second
        // start with --demo launches no simulator.
        if (!qx::app::SingleInstance::Send(folder, file, 10000, error))
        {
            std::fprintf(stderr, "qorvex-editor: Qorvex Editor is already running, but %s\n", error.c_str());
            return 1;
        }
        if (file.empty())
            std::printf("qorvex-editor: Qorvex Editor is already running: it comes to the front\n");
        else
            std::printf("qorvex-editor: Qorvex Editor is already running: it opens %s\n", file.c_str());
        return 0;
    }
    else
        std::fprintf(stderr, "qorvex-editor: %s (a running editor is not looked for)\n", error.c_str());
    // Static, and set before JUCE's main constructs the QX1App, which is created without
    // arguments.
    QX1App::StartFile = file;

    if (demo)
    {
        const XString sim = qx::app::DemoSimulator::FindSimulator(qx::app::ExecutableFolder());
        if (sim.empty())
        {
            std::fprintf(stderr, "qorvex-editor: qx1-sim not found beside the editor or on the PATH\n");
            return 1;
        }
        gDemo = std::make_unique<qx::app::DemoSimulator>();
        // Started ahead of the GUI, so a failure ends with exit code 1 before a window has opened.
        if (!gDemo->Start(sim, simOptions, 5000, error))
        {
            std::fprintf(stderr, "qorvex-editor: demo mode: %s\n", error.c_str());
            return 1;
        }
    }
    // JUCE's main builds the application through this pointer, so it must be set before the call.
    juce::JUCEApplicationBase::createInstance = &CreateEditor;
    const int result = juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
    // The application object is already destroyed when JUCE's main returns, so the simulated unit
    // outlives the editor that talks to it.
    gDemo.reset();
    return result;
}
