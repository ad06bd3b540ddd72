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

// The window is placed at (0, 0) before the window manager has framed it. Whether the window
// manager then takes that for the frame's corner or the client's, and whether the library
// takes the frame into account when it asks, depends on which of them was first: in some
// starts the title bar landed above the screen. So for a while after showing, and whenever the
// window moves in that time, the frame is brought back onto the screen once its size is known.
// The window manager may place the client where asked or the frame there: a request that did
// not land where wanted is corrected by what it missed by, a few times at most.
void XMainWindow::visibilityChanged()
{
    juce::DocumentWindow::visibilityChanged();
    if (isVisible())
    {
        placingUntil = juce::Time::getMillisecondCounter() + uint32_t(kFramePlacingMs);
        placingAttempts = 0;
        startTimer(50);
    }
    else
        stopTimer();
}

void XMainWindow::moved()
{
    juce::DocumentWindow::moved();
    KeepFrameOnScreen();
}

void XMainWindow::timerCallback()
{
    KeepFrameOnScreen();
    if (int32_t(juce::Time::getMillisecondCounter() - placingUntil) >= 0)
        stopTimer();
}

void XMainWindow::KeepFrameOnScreen()
{
    if (placing || int32_t(juce::Time::getMillisecondCounter() - placingUntil) >= 0 || !isOnDesktop() || !isShowing() ||
        placingAttempts >= kFramePlacingAttempts)
        return;
    auto* peer = getPeer();
    const auto border = peer != nullptr ? peer->getFrameSizeIfPresent() : juce::ComponentPeer::OptionalBorderSize{};
    if (!border)
        return; // not framed yet
    const auto client = getScreenBounds();
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(client);
    if (display == nullptr)
        return;
    const auto area = display->userArea;
    const auto frame = border->addedTo(client);
    juce::Point<int> wanted = client.getPosition();
    if (frame.getY() < area.getY())
        wanted.y = area.getY() + border->getTop();
    if (frame.getX() < area.getX())
        wanted.x = area.getX() + border->getLeft();
    if (wanted == client.getPosition())
        return;
    // The first request asks for the place itself; a later one adds what the last one missed.
    const juce::Point<int> request =
        placingAttempts == 0 ? wanted : lastPlacingRequest + (wanted - client.getPosition());
    ++placingAttempts;
    lastPlacingRequest = request;
    placing = true; // the move reports itself at once, with the position asked for
    setTopLeftPosition(request);
    placing = false;
}
