// One GUI library and private settings and device folders for the whole program: nothing
// a test does reaches the user's configuration or a real unit.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace {
class AppEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        scratch = juce::File::createTempFile("qx-app-tests");
        scratch.createDirectory();
        setenv("XDG_CONFIG_HOME", scratch.getChildFile("config").getFullPathName().toRawUTF8(), 1);
        setenv("XDG_STATE_HOME", scratch.getChildFile("state").getFullPathName().toRawUTF8(), 1);
        const juce::File devices = scratch.getChildFile("devices");
        devices.createDirectory();
        setenv("QX1_DEVICE_DIR", devices.getFullPathName().toRawUTF8(), 1);
        // The editor's sockets (one editor per session, the control socket) stay the test's own.
        const juce::File runtime = scratch.getChildFile("runtime");
        runtime.createDirectory();
        setenv("XDG_RUNTIME_DIR", runtime.getFullPathName().toRawUTF8(), 1);
        // Counted as a stand-alone application, the GUI library installs its X error handlers
        // (as the editor's own start does): a window manager's missing atoms are then
        // reported instead of ending the process.
        if (juce::JUCEApplicationBase::createInstance == nullptr)
            juce::JUCEApplicationBase::createInstance = [] { return static_cast<juce::JUCEApplicationBase*>(nullptr); };
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }
    void TearDown() override
    {
        gui.reset();
        scratch.deleteRecursively();
    }

private:
    juce::File scratch;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);
} // namespace
