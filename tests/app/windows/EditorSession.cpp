/*
 * Runs one whole editor against one simulated unit for the entire test program and gives the tests
 * the means to act on both. A global test environment starts the simulator, then the editor, and
 * takes them down in the opposite order; the accessors and helpers are valid only in between.
 * Everything happens on one thread: input is handed to the window peers as the system would do it,
 * and nothing follows from it until the message loop turns, so the helpers either pump the loop
 * themselves or are used with PumpUntil. Dialogs are answered by a hook with replaceable rules.
 */
#include "EditorSession.h"

#include "app/QX1App.h"
#include "app/WindowSet.h"
#include "app/XMainWindow.h"
#include "device/LinkTiming.h"
#include "device/dispatch/DeviceCommWatcher.h"
#include "device/sync/DeviceLink.h"
#include "gui/controls/XComboBox.h"
#include "gui/controls/XText.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "runtime/commands/XCommandManager.h"
#include "windows/base/SubWindow.h"

#include "SimServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace editortest {
namespace {
QX1App* gApp = nullptr;
std::unique_ptr<qx::sim::SimServer> gUnit;
// Titles of the dialogs answered by the hook, in order. They pile up across tests until
// ClearDialogs is called.
XList<XString> gDialogs;
std::function<XDialogResult(const XString&)> gRule;
// Asked before gRule when both are set; it gets the dialog itself and not just the title.
std::function<XDialogResult(XDialog&)> gDialogRule;

// The test framework runs this once around all tests, so state left in the editor or the unit by
// one test is seen by the next.
class EditorEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The environment variables below must be set before the simulator and the editor start,
        // so that settings, state, devices and sockets land in this directory and not in the
        // user's own.
        scratch = juce::File::createTempFile("qx-window-tests");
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
        // (as the editor's own start does).
        if (juce::JUCEApplicationBase::createInstance == nullptr)
            juce::JUCEApplicationBase::createInstance = [] { return static_cast<juce::JUCEApplicationBase*>(nullptr); };
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();

        qx::linkTiming() = qx::ShortLinkTiming();
        XApplication::ShutdownPauseMs = 0;
        // The hook is in place before the editor starts, so a dialog during its start is answered
        // and does not wait for a person.
        ShowDialogs(false);

        qx::sim::SimConfig config;
        // The same directory as QX1_DEVICE_DIR above, so the simulator and the editor meet there.
        config.deviceDir = devices.getFullPathName().toStdString();
        config.meterIntervalMs = 0;
        config.displayIntervalMs = 0;
        config.reenumerateMs = 30;
        gUnit = std::make_unique<qx::sim::SimServer>(config);
        XString error;
        ASSERT_TRUE(gUnit->start(error)) << error;

        QX1App::StartLinkImmediately = true;
        gApp = new QX1App();
        gApp->initialise("");
        // Two stages: first the link connects, then the editor's own usbActive parameter turns 1.
        // Each may take up to ten seconds.
        ASSERT_TRUE(PumpUntil([] { return gApp->Link() != nullptr && gApp->Link()->isConnected(); }, 10000));
        XParam* usb = ::FindParam("QX1\\usbActive");
        ASSERT_TRUE(PumpUntil([usb] { return usb != nullptr && usb->GetValue() == 1.0; }, 10000));
        Pump(300); // the first read-everything settles
    }

    // The editor shuts down while its unit still answers, and the GUI library goes only after the
    // editor's windows are gone. The null checks cover a SetUp that stopped early.
    void TearDown() override
    {
        if (gApp != nullptr)
        {
            gApp->shutdown();
            delete gApp;
            gApp = nullptr;
        }
        if (gUnit)
            gUnit->stop();
        gUnit.reset();
        XDialog::SetAnswerHook(nullptr);
        gui.reset();
        scratch.deleteRecursively();
    }

private:
    juce::File scratch;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new EditorEnvironment);

// Hands a mouse event to the peer in the coordinates of its window, so the library finds the
// target by position, and a component lying on top gets the event. The modifiers carry the button:
// left set is a press, an empty set after it the release, or a plain move.
void Mouse(juce::Component& c, juce::Point<int> local, juce::ModifierKeys mods)
{
    juce::ComponentPeer* peer = c.getPeer();
    ASSERT_NE(peer, nullptr) << c.getName();
    const auto pos = peer->getComponent().getLocalPoint(&c, local).toFloat();
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, pos, mods,
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                           juce::Time::currentTimeMillis());
}
} // namespace

QX1App& App() { return *gApp; }
qx::sim::SimServer& Unit() { return *gUnit; }

const XList<XString>& DialogsShown() { return gDialogs; }
void ClearDialogs() { gDialogs.clear(); }
void AnswerDialogs(std::function<XDialogResult(const XString&)> rule) { gRule = std::move(rule); }
void AnswerDialogsWith(std::function<XDialogResult(XDialog&)> rule) { gDialogRule = std::move(rule); }

void ShowDialogs(bool shown)
{
    if (shown)
        XDialog::SetAnswerHook(nullptr);
    else
        XDialog::SetAnswerHook([](XDialog& d) {
            // The title is noted before any rule runs, so it is in the list whatever the answer.
            // With no rule set the answer is OK.
            gDialogs.push_back(d.Title());
            if (gDialogRule)
                return gDialogRule(d);
            return gRule ? gRule(d.Title()) : X_DIALOG_OK;
        });
}

// The condition is tested before the loop turns, so one that already holds returns at once. After
// that the loop turns in slices of 5 ms with a test after each, and the limit may be overrun by
// about a slice.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return true;
}

// The condition never holds, so the whole time is used and the false result means nothing.
void Pump(int ms)
{
    PumpUntil([] { return false; }, ms);
}

XString UnitCommand(const XString& line) { return gUnit->execute(line); }

// Reads a value straight from the simulator, past the editor. From an answer that starts with "ok"
// and contains " = -12", the three characters of " = " are skipped and -12 is returned; any other
// answer gives no value.
std::optional<double> UnitValue(const XString& path)
{
    const XString answer = gUnit->execute("get " + path);
    const size_t eq = answer.find(" = ");
    if (answer.rfind("ok", 0) != 0 || eq == XString::npos)
        return std::nullopt;
    return std::strtod(answer.c_str() + eq + 3, nullptr);
}

// An answer without a value equals no number, so the wait simply goes on. The comparison is exact,
// with no tolerance.
bool UnitHolds(const XString& path, double value, int timeoutMs)
{
    return PumpUntil([&] { return UnitValue(path) == value; }, timeoutMs);
}

// True only when the link is there and connected, its watcher is ready and no full read is under
// way.
bool UnitIsIdle()
{
    DeviceLink* link = gApp->Link();
    return link != nullptr && link->isConnected() && link->watcher().isReady() && !link->watcher().isReceivingAll();
}

// Keys go to the window that has the focus, or to the main window when nothing has it.
void PressKey(const juce::KeyPress& key)
{
    juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    juce::ComponentPeer* peer = focused != nullptr ? focused->getPeer() : gApp->Window()->getPeer();
    ASSERT_NE(peer, nullptr);
    peer->handleKeyPress(key);
}

void ClickOn(juce::Component& c)
{
    const auto centre = c.getLocalBounds().getCentre();
    Mouse(c, centre, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    Mouse(c, centre, {});
    Pump(20);
}

void WheelOn(juce::Component& c, float deltaY)
{
    juce::ComponentPeer* peer = c.getPeer();
    ASSERT_NE(peer, nullptr) << c.getName();
    const auto pos = peer->getComponent().getLocalPoint(&c, c.getLocalBounds().getCentre()).toFloat();
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = deltaY;
    peer->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, pos, juce::Time::currentTimeMillis(), wheel);
    Pump(20);
}

// Goes the way of a person typing: click, select all, type, Return. Each character is sent as a
// key press of its own with only its text set.
void TypeInto(XTextEditView& field, const juce::String& text)
{
    ClickOn(field);
    ASSERT_TRUE(PumpUntil([&] { return field.IsEditing(); }, 1000)) << "a click starts editing";
    PressKey(juce::KeyPress('a', juce::ModifierKeys::ctrlModifier, 0)); // all of it is replaced
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        PressKey(juce::KeyPress(0, 0, *p));
    PressKey(juce::KeyPress(juce::KeyPress::returnKey));
    Pump(30);
}

bool ChooseFromMenu(XComboBox& box, int index)
{
    // Mouse is used here and not ClickOn, which would turn the loop between the release and the
    // move of the pointer below.
    juce::Component& button = *box.DropButton();
    const auto centre = button.getLocalBounds().getCentre();
    Mouse(button, centre, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    Mouse(button, centre, {});
    // The pointer goes to the main window's bottom-left corner, away from the menu: a long menu
    // opening under it would highlight the item there, and the arrow keys would count from it.
    XView& main = gApp->Window()->Content();
    Mouse(main, {2, main.getHeight() - 3}, {});
    juce::Component* menu = nullptr;
    if (!PumpUntil([&] { return (menu = juce::Component::getCurrentlyModalComponent()) != nullptr; }, 1000))
        return false;
    // A key may close and delete the menu, so the pointer is tested before each use.
    juce::Component::SafePointer<juce::Component> safe(menu);
    // The first press highlights the first item, so index + 1 presses are needed: three for index
    // 2.
    for (int i = 0; i <= index && safe != nullptr; ++i)
        safe->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    if (safe != nullptr)
        safe->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    const bool closed = PumpUntil([&] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 1000);
    Pump(30); // the menu's result arrives after it has closed
    return closed;
}

// Gives null for an unknown command or a window still hidden after two seconds. A window already
// visible is left as it is. With a valid shortcut the key is pressed, otherwise the command is
// posted.
SubWindow* OpenWindow(const char* commandName, const juce::KeyPress& shortcut)
{
    SubWindow* w = gApp->Windows().FindByCommand(commandName);
    if (w == nullptr)
        return nullptr;
    if (!w->isVisible())
    {
        if (shortcut.isValid())
        {
            // PressKey follows the focus, so it is moved to the main window first; otherwise the
            // key would go to whichever window had it last.
            gApp->Window()->Content().grabKeyboardFocus();
            PressKey(shortcut);
        }
        else
            gApp->Commands().PostRunCommand(commandName);
        PumpUntil([w] { return w->isVisible(); }, 2000);
    }
    Pump(50);
    return w->isVisible() ? w : nullptr;
}

// Does nothing unless QX_WINDOW_PICTURES names a directory, so ordinary runs write no files.
void SavePicture(juce::Component& window, const char* name)
{
    const char* dir = std::getenv("QX_WINDOW_PICTURES");
    if (dir == nullptr || *dir == '\0')
        return;
    const juce::Image image = window.createComponentSnapshot(window.getLocalBounds());
    juce::File file = juce::File(juce::String::fromUTF8(dir)).getChildFile(juce::String(name) + ".png");
    // The output stream appends to an existing file, so an earlier picture has to go first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
}
} // namespace editortest
