// The "Compare Mode" texts of the configuration, contact closure, front-panel access, input
// linking and presets windows while the toolbar's compare button switches the unit between its
// edit and compare memories.
#include "EditorSession.h"

#include "app/MainContent.h"
#include "app/QX1App.h"
#include "app/WindowSet.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XText.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "windows/base/SubWindow.h"
#include "windows/frontpanel/InputParameterLinkWindow.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using namespace editortest;

XParam* P(const char* path)
{
    // The path goes in as an argument to "%s" and not as the format itself. A missing parameter is
    // recorded with EXPECT because ASSERT cannot be used in a function that returns a value.
    XParam* p = ::FindParam("%s", path);
    EXPECT_NE(p, nullptr) << path;
    return p;
}

// Searches depth first, each child before its own children, and returns the first exact match or
// null. Visibility is not looked at, which the test needs: the texts are hidden when they are
// collected.
XText* FindCompareText(juce::Component& c)
{
    for (juce::Component* child : c.getChildren())
    {
        if (auto* text = dynamic_cast<XText*>(child); text != nullptr && text->Text() == "Compare Mode")
            return text;
        if (XText* found = FindCompareText(*child))
            return found;
    }
    return nullptr;
}

TEST(CompareModeTextTest, EveryFlagAndSettingsWindowShowsItExactlyWhileTheCompareMemoryPlays)
{
    ASSERT_TRUE(PumpUntil([] { return UnitIsIdle(); }, 8000));
    ASSERT_EQ(P("global\\ListenMode")->GetValue(), 1.0) << "the edit memory plays";
    XList<std::pair<std::string, XText*>> texts;
    for (const char* command : {"configWndCmd", "contactClosureWndCmd", "frontPanelWndCmd", "presetsWndCmd"})
    {
        SubWindow* w = OpenWindow(command);
        ASSERT_NE(w, nullptr) << command;
        texts.emplace_back(command, FindCompareText(*w));
    }
    P("QX1\\WndLinkInputPEQ")->SetValue(1.0, true);
    InputParameterLinkWindow* link = App().Windows().LinkWindow(InputParameterLinkWindow::kParametricEq);
    ASSERT_TRUE(PumpUntil([link] { return link->isVisible(); }));
    texts.emplace_back("input linking", FindCompareText(*link));
    // Null results are caught here, before the later loop uses the pointers, and the name tells
    // which window lacks the text.
    for (const auto& [name, text] : texts)
    {
        ASSERT_NE(text, nullptr) << name;
        EXPECT_FALSE(text->isVisible()) << name;
    }

    XButton* compare = App().Content()->CompareButton();
    // Each click toggles the memory. Listen mode starts at 1, so the first click must give 0 and
    // the second 1, which also leaves the unit as it was found.
    for (const double listen : {0.0, 1.0})
    {
        SCOPED_TRACE("listen mode " + std::to_string(int(listen)));
        ClickOn(*compare);
        ASSERT_TRUE(
            PumpUntil([listen] { return P("global\\ListenMode")->GetValue() == listen && UnitIsIdle(); }, 8000));
        // The init capture text = text is there because C++17 lambdas cannot capture a structured
        // binding directly.
        for (const auto& [name, text] : texts)
            EXPECT_TRUE(PumpUntil([text = text, listen] { return text->isVisible() == (listen == 0.0); }, 2000))
                << name << " shows \"Compare Mode\": " << text->isVisible();
    }

    // Closes what the test opened, so that the editor session is left without these windows.
    P("QX1\\WndLinkInputPEQ")->SetValue(0.0, true);
    for (const char* command : {"configWndCmd", "contactClosureWndCmd", "frontPanelWndCmd", "presetsWndCmd"})
        App().Windows().FindByCommand(command)->ShowWindow(false);
}
} // namespace
