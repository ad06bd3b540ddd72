#pragma once
// Shared set-up of the GUI tests: the GUI library initialised for each test, and the
// process-wide dictionaries and image manager put back to a known state.

#include "gui/XColorDictionary.h"
#include "gui/XFontDictionary.h"
#include "gui/XImageManager.h"
#include "gui/XStyle.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The GUI library is started once for the whole program: starting it per test costs
// most of a second under Xvfb.
class GuiEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { gui.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

class GuiTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }

    static void ResetAll()
    {
        XStyleRegistry::Clear();
        XImageManager::Get().Reset();
        XColorDictionary::Get().Clear();
        XFontDictionary::Get().Clear();
    }

    /** The generated System folder with the QX1 skin, from the archive or from disk. */
    static void UseGeneratedSystem(bool fromArchive)
    {
        auto& images = XImageManager::Get();
        images.InitImageSource(QX_SYSTEM_DIR, !fromArchive);
        images.AddSkin("QX1");
    }
};
