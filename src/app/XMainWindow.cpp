/*
 * Looks key presses up in the command table and builds a fixed-size window around one opaque view.
 * The view and the window send their keys through the same function, while the close box and the
 * first paint are reported through callbacks the owner installs.
 */
#include "app/XMainWindow.h"

#include "runtime/commands/XCommandManager.h"
#include "runtime/commands/XKeyText.h"

bool XDispatchKeyToCommands(const juce::KeyPress& key)
{
    XCommandManager* manager = XCommandManager::Get();
    if (manager == nullptr)
        return false;
    const auto mods = key.getModifiers();
    uint32_t flags = 0;
    if (mods.isShiftDown())
        flags |= X_KEY_SHIFT;
    if (mods.isCtrlDown())
        flags |= X_KEY_CONTROL;
    if (mods.isAltDown())
        flags |= X_KEY_ALT;
    int32_t code = key.getKeyCode();
    // Letters typed with Control arrive as their capitals; the table compares without case.
    return manager->HandleKey(code, flags);
}

class XMainWindow::ContentView : public XView
{
public:
    explicit ContentView(XMainWindow& w) : XView("MainWindowContent"), owner(w)
    {
        setOpaque(true);
        setWantsKeyboardFocus(true);
    }
    bool keyPressed(const juce::KeyPress& key) override { return XDispatchKeyToCommands(key); }
    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colour(40, 41, 44));
        if (!painted)
        {
            // Set even when no callback is installed, so onFirstPaint must be assigned before the
            // first paint. The call is posted to the message loop and runs after this paint has
            // returned.
            painted = true;
            if (owner.onFirstPaint)
                juce::MessageManager::callAsync(owner.onFirstPaint);
        }
    }

private:
    XMainWindow& owner;
    bool painted = false;
};

XMainWindow::XMainWindow(const XString& title, int width, int height)
    : juce::DocumentWindow(juce::String(title), juce::Colour(40, 41, 44), juce::DocumentWindow::allButtons, true)
{
    setUsingNativeTitleBar(true);
    content = new ContentView(*this);
    content->setSize(width, height);
    // The window takes ownership and deletes the view, so content stays a plain pointer. Passing
    // true fits the window to the view, which therefore needs its size first.
    setContentOwned(content, true);
    setResizable(false, false);
    setTopLeftPosition(0, 0);
}

XMainWindow::~XMainWindow() = default;

void XMainWindow::closeButtonPressed()
{
    if (onCloseBox)
        onCloseBox();
}

bool XMainWindow::keyPressed(const juce::KeyPress& key)
{
    return XDispatchKeyToCommands(key) || juce::DocumentWindow::keyPressed(key);
}

XView& XMainWindow::Content() { return *content; }
