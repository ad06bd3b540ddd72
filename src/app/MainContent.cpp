/*
 * Builds the main window's views from top to bottom and ties them to application parameters, which
 * then drive what is lit, shown or written. Clicks go the other way: the menus and the compare
 * button call the functions in MainContentActions, and the other toolbar buttons are configured
 * with a command name or bound to a window's parameter. Later views are added over earlier ones,
 * so the background precedes the panels and the compare labels follow them. MainContent keeps
 * plain pointers to the views for its accessors and deletes only the menu bar itself.
 */
#include "app/MainContent.h"

#include "app/MainMenuBar.h"
#include "gui/XImage.h"
#include "gui/XPict.h"
#include "gui/controls/ControlSupport.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XText.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/tables/GlobalParamGroups.h"
#include "runtime/XMessage.h"
#include "windows/base/SkinImages.h"
#include "windows/front/QX1Panel.h"
#include "windows/front/QX1SlavePanel.h"

using qx::win::Image;

namespace qx::app {
namespace {
constexpr XRGB kLabelGrey{178, 178, 178, 255};

/** The compare button: lit with its parameter, a click asks for the listen-mode toggle. */
class ListenCompareButton : public XButton
{
public:
    explicit ListenCompareButton(std::function<void()> click) : XButton("CompareButton"), onCompare(std::move(click)) {}
    // Neither mouse handler calls the base class, so a click does not change the button by itself;
    // its look follows the parameter set with SetParam().
    void mouseDown(const juce::MouseEvent&) override { down = AcceptsInput(); }
    void mouseUp(const juce::MouseEvent& e) override
    {
        // Counts as a click only when the press was accepted and the release is still inside.
        // Dragging off the button before letting go cancels it.
        if (down && getLocalBounds().contains(e.getPosition()) && onCompare)
            onCompare();
        down = false;
    }

private:
    std::function<void()> onCompare;
    bool down = false;
};

/** A "Compare Mode" label: shown while the compare lock reads 0. The lock is read through a
    hook that looks at the USB state and listen mode, so the label watches those too. */
class CompareLabel : public XText
{
public:
    /** alsoWhile: a second switch that must be 1 too (the slave panel's), or null. */
    explicit CompareLabel(XParam* alsoWhile = nullptr) : XText("CompareLabel"), extra(alsoWhile)
    {
        SetLabel("Compare Mode");
        SetTransparent(true);
        SetTextColor(kLabelGrey);
        if (XFont* f = qx::win::Font("dialogLabel"))
            SetFont(f);
        SetJustification(X_JUSTIFY_CENTER);
        // The label lies over the panels, so clicks must pass through to the controls beneath.
        setInterceptsMouseClicks(false, false);
        for (const int32_t id : {qx::AppId::lockUIForEditCompare, qx::AppId::usbActive, qx::AppId::ListenMode})
            if (XParam* p = qx::FindAppParam(id))
            {
                p->AddWatcher(this, 0, false);
                // Remembers each parameter actually watched, so that the destructor unregisters
                // from exactly those. A missing parameter is simply not watched.
                watched.push_back(p);
            }
        if (extra != nullptr)
        {
            extra->AddWatcher(this, 0, false);
            watched.push_back(extra);
        }
        Update();
    }
    ~CompareLabel() override
    {
        // Parameters can outlive the label, and without this they would go on notifying a deleted
        // watcher.
        for (XParam* p : watched)
            p->RemoveWatcher(this);
    }
    void DeliverParamChange(int32_t code, XParam* p, int32_t) override
    {
        // Handled at once rather than deferred, because the pointer is about to become invalid:
        // neither the destructor nor Update() may touch it afterwards.
        if (code == PN_DESTROYED)
        {
            watched.erase(std::remove(watched.begin(), watched.end(), p), watched.end());
            if (p == extra)
                extra = nullptr;
            return;
        }
        // The update runs later on the message thread, when the label may already be deleted. The
        // shared flag dies with the label, so lock() then fails and the captured this is not used.
        std::weak_ptr<bool> alive = life;
        juce::MessageManager::callAsync([this, alive] {
            if (alive.lock())
                Update();
        });
    }
    void Update()
    {
        XParam* lock = qx::FindAppParam(qx::AppId::lockUIForEditCompare);
        // Without a lock parameter the label stays hidden. With lock 0 and a second switch at 0 it
        // is hidden too; with lock 0 and the switch at 1 it shows. Lock 1 hides it in every case.
        setVisible(lock != nullptr && lock->GetValue() == 0.0 && (extra == nullptr || extra->GetValue() == 1.0));
    }

private:
    XParam* extra;
    XList<XParam*> watched;
    std::shared_ptr<bool> life = std::make_shared<bool>(true);
};

// Makes a toolbar button from its up and down pictures, in that order, and adds it to parent. The
// size is that of the up picture, or 42 x 32 if it cannot be loaded, so the layout still works
// without images.
XButton* ImageButton(XView& parent, const XString& up, const XString& down, int x, int y)
{
    auto* b = new XButton("ToolbarButton");
    XMessage m;
    m.AddString("imagename", "toolbarMain\\" + up);
    m.AddString("imagename", "toolbarMain\\" + down);
    b->Configure(m);
    const XImage* img = Image("toolbarMain\\" + up);
    b->setBounds(x, y, img != nullptr ? img->Width() : 42, img != nullptr ? img->Height() : 32);
    parent.AddChildView(b);
    return b;
}
} // namespace

MainContent::MainContent(XView& view, DisplayPicture* display, MainContentActions acts) : actions(std::move(acts))
{
    const int width = view.getWidth();
    const int height = view.getHeight();

    // Reads the member actions, not acts, which has already been moved from.
    menus = std::make_unique<MainMenuBar>(actions.runCommand, actions.quit);
    auto* bar = new MenuBarView(menus.get());
    bar->setBounds(0, 0, width, kMenuBarHeight);
    view.addAndMakeVisible(bar);
    menuBar = bar;

    BuildToolbar(view);

    // The bars take 24 + 36 pixels, so the background starts at y = 60, the front panel at 70 and
    // the slave panel at 228.
    const int top = kMenuBarHeight + kToolbarHeight;
    background = new TiledPict("Background", Image("backgroundTile.png"));
    background->setBounds(0, top, width, height - top);
    background->SetResizeMask(X_RESIZE_ALL);
    // The background itself takes no clicks, but children placed in it still would.
    background->setInterceptsMouseClicks(false, true);
    view.AddChildView(background);

    panel = new QX1Panel(display);
    panel->setTopLeftPosition(10, top + 10);
    view.AddChildView(panel);
    slavePanel = new QX1SlavePanel();
    slavePanel->setTopLeftPosition(10, top + 10 + 158);
    // The slave panel is shown while this parameter reads 1; the slave's compare labels are tied
    // to the same one.
    slavePanel->SetShowParam(qx::FindAppParam(qx::AppId::rs232Active), 1);
    view.AddChildView(slavePanel);

    BuildCompareLabels(view);

    statusBar = new XPict("StatusBar", Image("statusbarBg.png"));
    statusBar->setBounds(0, height - kStatusBarHeight, width, kStatusBarHeight);
    statusBar->SetResizeMask(X_RESIZE_LEFT | X_RESIZE_RIGHT | X_RESIZE_BOTTOM);
    view.AddChildView(statusBar);
    statusText = new XText("StatusText");
    statusText->SetTransparent(true);
    if (XFont* f = qx::win::Font("statusBar"))
        statusText->SetFont(f);
    const juce::Colour text = qx::gui::KeyColour("statusBarText", juce::Colour(204, 204, 208));
    statusText->SetTextColor({text.getRed(), text.getGreen(), text.getBlue(), 255});
    // Coordinates are relative to the status bar, not to the window.
    statusText->setBounds(5, 2, width - 10, kStatusBarHeight - 4);
    statusText->SetParam(qx::FindAppParam(qx::AppId::Status));
    statusBar->AddChildView(statusText);
    unitText = new XText("UnitText");
    unitText->SetTransparent(true);
    if (XFont* f = qx::win::Font("statusBar"))
        unitText->SetFont(f);
    unitText->SetTextColor({text.getRed(), text.getGreen(), text.getBlue(), 255});
    unitText->SetJustification(X_JUSTIFY_RIGHT);
    // Clear of the window's resize grip in the corner, whose dots would read as part of the text.
    unitText->setBounds(width / 2, 2, width - width / 2 - 22, kStatusBarHeight - 4);
    statusBar->AddChildView(unitText);
}

void MainContent::SetUnitName(const XString& name)
{
    // Repeated calls with the same name cost nothing. The stored name starts empty, as does the
    // text, so an early "not connected" call is skipped as well.
    if (name == unitName || unitText == nullptr)
        return;
    unitName = name;
    unitText->SetText(name.empty() ? XString() : "Unit: " + name);
}

MainContent::~MainContent()
{
    if (menuBar != nullptr)
    {
        // The bar must let go of its model before menus is destroyed. This body runs before the
        // members are destroyed, so the model still exists here.
        menuBar->setModel(nullptr);
        delete menuBar;
    }
}

// Places everything from left to right with a running x, so a changed image width shifts all that
// follows. With 42-pixel buttons the file buttons start at 2, 44 and 86, the preset buttons at 212
// and 254, and the compare button at 376.
void MainContent::BuildToolbar(XView& view)
{
    const int width = view.getWidth();
    auto* bar = new XPict("Toolbar", Image("toolbarMain\\toolbarBg.png"));
    bar->setBounds(0, kMenuBarHeight, width, kToolbarHeight);
    bar->SetResizeMask(X_RESIZE_LEFT | X_RESIZE_RIGHT | X_RESIZE_TOP);
    view.AddChildView(bar);
    toolbar = bar;

    struct CommandButton
    {
        const char* up;
        const char* down;
        const char* command;
        const char* tip;
    };
    const CommandButton files[] = {
        {"toolbarMainNewUp.png", "toolbarMainNewDown.png", "NewDocumentCmd", "New File"},
        {"toolbarMainOpenUp.png", "toolbarMainOpenDown.png", "OpenDocumentCmd", "Open File"},
        {"toolbarMainSaveUp.png", "toolbarMainSaveDown.png", "SaveDocumentCmd", "Save File"},
        {nullptr, nullptr, nullptr, nullptr}, // two button widths
        {"toolbarMainStoUp.png", "toolbarMainStoDown.png", "storePresetCmd", "Store Preset"},
        {"toolbarMainRclUp.png", "toolbarMainRclDown.png", "recallPresetCmd", "Recall Preset"},
    };
    int x = 2;
    const int y = 2;
    int buttonWidth = 42;
    for (const auto& b : files)
    {
        if (b.up == nullptr)
        {
            // A null entry is a gap measured by the last button placed: after three 42-pixel
            // buttons x goes from 128 to 212.
            x += 2 * buttonWidth;
            continue;
        }
        XButton* button = ImageButton(*bar, b.up, b.down, x, y);
        XMessage m;
        m.AddString("command", b.command);
        // A second Configure() call: ImageButton() has set the pictures, and this one adds the
        // command.
        button->Configure(m);
        button->setTooltip(b.tip);
        toolbarButtons.push_back(button);
        buttonWidth = button->getWidth();
        x += buttonWidth;
    }

    x += 80;
    // The action is looked up at click time through this, so MainContent must live as long as the
    // button can be clicked.
    compareButton = new ListenCompareButton([this] {
        if (actions.compareClicked)
            actions.compareClicked();
    });
    {
        XMessage m;
        m.AddString("imagename", "buttons\\buttonCompareDim.png");
        m.AddString("imagename", "buttons\\buttonCompareLit.png");
        compareButton->Configure(m);
    }
    const XImage* compareImage = Image("buttons\\buttonCompareDim.png");
    const int compareWidth = compareImage != nullptr ? compareImage->Width() : 90;
    const int compareHeight = compareImage != nullptr ? compareImage->Height() : 26;
    compareButton->setBounds(x, y + 4, compareWidth, compareHeight);
    // One parameter lights the button and another decides whether it is shown, so it can be
    // visible and dim.
    compareButton->SetParam(qx::FindAppParam(qx::AppId::compareeditdisplaybutton));
    compareButton->SetShowParam(qx::FindAppParam(qx::AppId::usbActive), 1);
    bar->AddChildView(compareButton);

    busyLabel = new XText("BusyLabel");
    busyLabel->SetLabel("Busy...");
    busyLabel->SetTransparent(true);
    busyLabel->SetTextColor(kLabelGrey);
    busyLabel->SetJustification(X_JUSTIFY_CENTER);
    if (XFont* f = qx::win::Font("dialogLabel"))
        busyLabel->SetFont(f);
    // Shares the compare button's rectangle and is added after it, so "Busy..." appears over the
    // button while the display is loading. It lets clicks through.
    busyLabel->setBounds(x, y + 4, compareWidth, compareHeight);
    busyLabel->setInterceptsMouseClicks(false, false);
    busyLabel->SetShowParam(qx::FindAppParam(qx::AppId::displayloading), 1);
    bar->AddChildView(busyLabel);
    x += compareWidth + 80;

    struct WindowButton
    {
        const char* up;
        const char* down;
        int32_t paramId;
        const char* tip;
    };
    const WindowButton windows[] = {
        {"toolbarMainConfigUp.png", "toolbarMainConfigDown.png", qx::AppId::WndConfig, "Configuration"},
        {"toolbarMainBlocksUp.png", "toolbarMainBlocks.png", qx::AppId::WndOverview, "System Overview"},
        {"toolbarMainInPEQUp.png", "toolbarMainInPEQDown.png", qx::AppId::WndMasterEQ, "Input PEQ"},
        {"toolbarMainInGEQUp.png", "toolbarMainInGEQDown.png", qx::AppId::WndGraphicEQ, "Input GEQ"},
        {"toolbarMainInDelayUp.png", "toolbarMainInDelayDown.png", qx::AppId::WndInputDelay, "Input Delay"},
        {"toolbarMainCrossoverUp.png", "toolbarMainCrossoverDown.png", qx::AppId::WndCrossover, "Crossover"},
        {"toolbarMainOutPEQUp.png", "toolbarMainOutPEQDown.png", qx::AppId::WndChanEQ, "Output PEQ"},
        {"toolbarMainOutDelayUp.png", "toolbarMainOutDelayDown.png", qx::AppId::WndChanDelay, "Output Delay"},
        {"toolbarMainLevelUp.png", "toolbarMainLevelDown.png", qx::AppId::WndOutputLevels, "Output Levels"},
        {"toolbarMainFreqRespUp.png", "toolbarMainFreqRespDown.png", qx::AppId::WndOutputFreqResp,
         "Frequency Response"},
    };
    for (const auto& w : windows)
    {
        XButton* button = ImageButton(*bar, w.up, w.down, x, y);
        button->setTooltip(w.tip);
        // A missing parameter leaves the button in place but unbound, so the positions of the
        // others do not change.
        if (XParam* shown = qx::FindAppParam(w.paramId))
            button->SetParam(shown);
        toolbarButtons.push_back(button);
        x += button->getWidth();
    }
}

void MainContent::BuildCompareLabels(XView& view)
{
    // The labels over the slave panel show only while it does.
    XParam* slave = qx::FindAppParam(qx::AppId::rs232Active);
    // Adds one label and records it. Null for alsoWhile makes its visibility depend on the compare
    // lock alone.
    auto add = [&](int x, int y, int w, int h, XParam* alsoWhile = nullptr) {
        auto* label = new CompareLabel(alsoWhile);
        label->setBounds(x, y, w, h);
        // Widths below 90 get two lines in the small font: the 56-pixel strip labels do, the
        // 90-pixel one over the input meters does not.
        if (w < 90)
        {
            label->SetMultiline(true); // "Compare" over "Mode"
            if (XFont* f = qx::win::Font("small"))
                label->SetFont(f);
        }
        view.AddChildView(label);
        // Must come after AddChildView(), otherwise the label would show regardless of the lock
        // until a watched parameter changes.
        label->Update(); // adding made it visible
        compareLabels.push_back(label);
    };
    add(60, 130, 90, 25); // over the input meters
    // Over each output strip, centred where a fader's width (36 pixels from x = 547 + 85 i)
    // would put it, but wider: "Compare Mode" does not fit 36 pixels, even in two lines.
    for (int i = 0; i < 6; ++i)
    {
        // Strip 0 has its centre at 547 + 18 = 565 and its label from 537 to 593; strip 5 has its
        // centre at 990 and its label from 962 to 1018.
        const int centre = 547 + 85 * i + 18;
        add(centre - 28, 130, 56, 26);
        add(centre - 28, 288, 56, 26, slave);
    }
    add(10, 400, view.getWidth() - 20, 25); // the lower area
}

// Compares the whole tooltip text, so "Open File" matches but "Open" does not. The compare button
// is not in the list; CompareButton() returns it.
XButton* MainContent::ToolbarButton(const XString& tooltip) const
{
    for (XButton* b : toolbarButtons)
        if (b->getTooltip() == juce::String(tooltip))
            return b;
    return nullptr;
}
} // namespace qx::app
