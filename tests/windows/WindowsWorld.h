#pragma once
// The editor's parameter tree and the generated skin, built once for the whole program (the
// application keeps both for its whole run, and channel groups cannot be torn down in any
// order), with the GUI library running.

#include "gui/AppState.h"
#include "gui/XColorDictionary.h"
#include "gui/XFontDictionary.h"
#include "gui/XImageManager.h"
#include "params/ParamHost.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/ParamTree.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/GlobalParamGroups.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

/** The application's answers to the controls, as the editor gives them: the preset lock. */
class WorldAppState : public qx::gui::IAppState
{
public:
    bool AllControlsLocked() override
    {
        XParam* lock = qx::FindAppParam(qx::AppId::currentPresetLockMode);
        return lock != nullptr && lock->GetValue() != 0.0;
    }
};

class WindowsWorld : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Counted as a stand-alone application, the GUI library installs its X error handlers
        // (as the editor's own start does): a window manager's missing atoms are then
        // reported instead of ending the process.
        if (juce::JUCEApplicationBase::createInstance == nullptr)
            juce::JUCEApplicationBase::createInstance = [] { return static_cast<juce::JUCEApplicationBase*>(nullptr); };
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        XImageManager::Get().InitImageSource(QX_SYSTEM_DIR, false);
        XImageManager::Get().AddSkin("QX1");
        LoadGlobalColors();
        XFontDictionary::Get().LoadFonts();
        tree = std::make_unique<qx::ParamTree>();
        qx::gui::SetAppState(&appState);
    }
    void TearDown() override
    {
        qx::gui::SetAppState(nullptr);
        tree.reset();
        XImageManager::Get().Reset();
        gui.reset();
    }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
    std::unique_ptr<qx::ParamTree> tree;
    WorldAppState appState;
};

inline XParam* P(const char* path)
{
    XParam* p = ::FindParam("%s", path);
    EXPECT_NE(p, nullptr) << path;
    return p;
}

/** Sets a parameter as the device link does (program path, notified). */
inline void Set(const char* path, double value)
{
    if (XParam* p = P(path))
        p->SetValueRaw(value, true);
}

/** A window on the desktop to put views in, so that they are showing. */
class HostWindow
{
public:
    HostWindow(int w = 1100, int h = 500) : window("host", juce::Colours::black, 0, true)
    {
        window.setUsingNativeTitleBar(true);
        root.setSize(w, h);
        window.setContentNonOwned(&root, true);
        window.setVisible(true);
    }
    ~HostWindow()
    {
        root.removeAllChildren();
        window.clearContentComponent();
    }
    juce::Component& Root() { return root; }

private:
    juce::DocumentWindow window;
    juce::Component root;
};
