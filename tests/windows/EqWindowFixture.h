#pragma once
// A fixture for the equaliser windows: the window shown in a host window on the desktop, the
// questions it asks answered by `answer` and their titles kept in `asked`, and mouse drags and
// clicks delivered through the window's peer as the window system delivers them.

#include "WindowsWorld.h"

#include "gui/DesktopTestSupport.h"
#include "gui/dialogs/XDialog.h"

#include <initializer_list>
#include <memory>

template <class Window> class EqWindowFixture : public ::testing::Test
{
protected:
    /** Sets the parameters the window starts from, before it is shown. */
    virtual void StartFrom() {}

    void SetUp() override
    {
        StartFrom();
        host = std::make_unique<HostWindow>(1100, 800);
        window = std::make_unique<Window>();
        host->Root().addChildComponent(*window);
        window->setTopLeftPosition(0, 0);
        window->ShowWindow(true);
        qx::test::RunUntil([&] { return window->isShowing(); });
        qx::test::RunFor(30);
        XDialog::SetAnswerHook([this](XDialog& d) {
            asked.push_back(d.Title());
            return answer;
        });
    }
    void TearDown() override
    {
        XDialog::SetAnswerHook(nullptr);
        host->Root().removeChildComponent(window.get());
        window.reset();
        host.reset();
    }
    juce::Point<float> At(juce::Component& c, juce::Point<int> p)
    {
        return window->getTopLevelComponent()->getLocalPoint(&c, p).toFloat();
    }
    /** Presses at the first point, moves through the others and releases at the last, with
        extra keys held. */
    void Drag(juce::Component& c, std::initializer_list<juce::Point<int>> points, juce::ModifierKeys extra = {})
    {
        juce::Component& top = *window->getTopLevelComponent();
        // Keys held come from the library's modifier state, as the window system keeps it.
        juce::ModifierKeys::currentModifiers = extra;
        const auto held = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | extra.getRawFlags());
        juce::Point<int> last;
        for (auto p : points)
            qx::test::SendMouse(top, At(c, last = p), held);
        qx::test::SendMouse(top, At(c, last), extra);
        juce::ModifierKeys::currentModifiers = {};
        qx::test::RunFor(10);
    }
    void Click(juce::Component& c) { Drag(c, {c.getLocalBounds().getCentre()}); }
    /** Parameter changes reach the views on the GUI thread. */
    static void Settle() { qx::test::RunFor(20); }

    std::unique_ptr<HostWindow> host;
    std::unique_ptr<Window> window;
    XList<XString> asked;
    XDialogResult answer = X_DIALOG_OK;
};
