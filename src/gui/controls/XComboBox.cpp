/*
 * Joins a text part, a drop button and a popup menu into one control for choosing a parameter's
 * value. The box, its text and its button share one lock text: while it is not empty, the menu
 * stays shut and choices are refused. A click runs ShowMenu, which lists Choices and later hands
 * the picked index to Choose, the place where the parameter is set. The text part is bound to the
 * same parameter and follows its value by itself, so the box must pass each change of binding on
 * to it.
 */
#include "gui/controls/XComboBox.h"

#include "gui/AppState.h"
#include "gui/XImageManager.h"
#include "gui/controls/ControlSupport.h"
#include "gui/controls/XText.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "runtime/XMessage.h"

using namespace qx::gui;

void XComboBtn::paint(juce::Graphics& g)
{
    // Trims 30% of the width and 38% of the height from each side, so a 20 by 20 button gets an
    // arrow 8 wide and 4.8 high.
    auto r = getLocalBounds().toFloat().reduced(getWidth() * 0.3f, getHeight() * 0.38f);
    juce::Path arrow;
    arrow.addTriangle(r.getX(), r.getY(), r.getRight(), r.getY(), r.getCentreX(), r.getBottom());
    g.setColour(ToColour(foreColor));
    g.fillPath(arrow);
}

void XComboBtn::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown() && onPress)
        onPress();
}

XComboBox::XComboBox(const XString& name) : XView(name)
{
    // The button must exist before BuildText runs, because that ends in resized, which places both
    // parts.
    button = new XComboBtn("comboButton");
    button->onPress = [this] { ShowMenu(); };
    AddChildView(button);
    BuildText(false);
}

XComboBox::~XComboBox()
{
    param = nullptr; // may have died during shutdown; the index knows what is alive
    XParam::RemoveWatcherEverywhere(this);
}

void XComboBox::BuildText(bool edit)
{
    if (text)
    {
        removeChildComponent(text);
        // Owned children are released with the combo box; keep the old one hidden.
        text->setVisible(false);
    }
    if (edit)
        text = new XComboTextEdit("comboText");
    else
        text = new XText("comboText");
    // A click on a text that cannot be edited is a click on the box: it opens the menu.
    text->setInterceptsMouseClicks(edit, edit);
    AddChildView(text);
    // A new text part starts unbound and without bounds, so the current parameter and the layout
    // are applied to it here.
    text->SetParam(param);
    resized();
}

XStatus XComboBox::Configure(const XMessage& m)
{
    XView::Configure(m);
    bool edit = editable;
    FlagItem(m, "editable", &edit);
    // The text part is rebuilt only on a real change, and before its settings are sent below,
    // since a new part has none of the old one's.
    if (edit != editable)
    {
        editable = edit;
        BuildText(editable);
    }
    // The text part is a separate control that does not see the box's message, so the colour, font
    // and justification are repacked for it.
    XMessage forText;
    XRGB c;
    if (ColourItem(m, "textcolor", &c) || ColourItem(m, "forecolor", &c))
        forText.AddRGB("textcolor", c);
    if (Font())
        forText.AddPointer("font", Font());
    forText.AddString("textjustify", justification == X_JUSTIFY_CENTER  ? "center"
                                     : justification == X_JUSTIFY_RIGHT ? "right"
                                                                        : "left");
    text->Configure(forText);
    button->SetForeColor(foreColor);
    if (m.HasItem("imagename") || m.HasItem("imageDesc"))
        background = XImageManager::Get().GetImageFromDescription(m, 0);
    void* pointer = nullptr;
    const char* path = nullptr;
    // A pointer goes before a path. If neither is given, the present binding stays.
    if (m.FindPointer("param", 0, &pointer) == X_OK && pointer)
        SetParam(static_cast<XParam*>(pointer));
    else if (m.FindString("param", 0, &path) == X_OK && path)
        SetParam(FindParam("%s", path));
    return X_OK;
}

void XComboBox::SetParam(XParam* p)
{
    if (param == p)
        return;
    // The old parameter is left before the new one is watched, so the box listens to one at a
    // time. The lock text depends on the parameter's flags and is worked out again at the end.
    if (param)
        param->RemoveWatcher(this);
    param = p;
    if (param)
        param->AddWatcher(this, 0, false);
    text->SetParam(p);
    UpdateLock();
}

XList<XString> XComboBox::Choices() const
{
    XList<XString> out;
    if (!param)
        return out;
    // Keeps the menu within 2 to 4096 entries: 0, 1 or 2 steps give two choices, 5 give five and
    // 10000 give 4096.
    const int32_t steps = std::clamp(param->GetNumSteps(), 1, 4096);
    const int32_t count = steps < 3 ? 2 : steps;
    for (int32_t i = 0; i < count; ++i)
        out.emplace_back(param->FormatValue(param->PositionToValue(static_cast<uint32_t>(i))));
    return out;
}

XString XComboBox::LockText() const
{
    // The preset lock is tested first, so its text is the one shown when both locks hold.
    if (qx::gui::GetAppState().AllControlsLocked())
        return "Current Preset is Locked";
    if (param && (param->GetFlags() & 0x80))
        return "This Parameter is Locked";
    return {};
}

void XComboBox::UpdateLock()
{
    const XString tip = LockText();
    // The children cover most of the box and would show their own tooltips, so the text is set on
    // all three.
    setTooltip(juce::String(tip));
    text->setTooltip(juce::String(tip));
    button->setTooltip(juce::String(tip));
    repaint();
}

bool XComboBox::Choose(int32_t index)
{
    // Checked again although ShowMenu has done so, because a lock can arrive or the parameter can
    // go while the menu is open.
    if (!param || index < 0 || !LockText().empty())
        return false;
    const auto choices = Choices();
    if (index >= static_cast<int32_t>(choices.size()))
        return false;
    return param->SetValue(param->PositionToValue(static_cast<uint32_t>(index)), true);
}

void XComboBox::ShowMenu()
{
    if (!param || !LockText().empty())
        return;
    juce::PopupMenu menu;
    const auto choices = Choices();
    const auto current = static_cast<int32_t>(param->ValueToPosition(param->GetValue()));
    // Item ids start at 1, because the menu reports 0 when it is dismissed without a choice.
    // Choice 0 has id 1, and the callback subtracts 1 again.
    for (size_t i = 0; i < choices.size(); ++i)
        menu.addItem(static_cast<int>(i) + 1, juce::String(choices[i]), true, static_cast<int32_t>(i) == current);
    // The menu answers later, when the box may be gone; the safe pointer then reads as null.
    juce::Component::SafePointer<XComboBox> safe(this);
    // Shared with the callback and filled after showMenuAsync returns, as the menu's window does
    // not exist before that. The callback runs later and finds it set.
    auto menuWindow = std::make_shared<juce::Component::SafePointer<juce::Component>>();
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this), [safe, menuWindow](int result) {
        // The menu's window goes after this call; whatever it covered is drawn again then, in
        // every window below it (the window system does not always ask for it in time).
        if (juce::Component* shown = menuWindow->getComponent())
            juce::MessageManager::callAsync([area = shown->getScreenBounds()] {
                // The area was taken in screen coordinates while the menu still existed; each
                // window repaints just the part it shares with it.
                auto& desktop = juce::Desktop::getInstance();
                for (int i = 0; i < desktop.getNumComponents(); ++i)
                    if (juce::Component* top = desktop.getComponent(i); top != nullptr && top->isShowing())
                        if (const auto part = top->getScreenBounds().getIntersection(area); !part.isEmpty())
                            top->repaint(top->getLocalArea(nullptr, part));
            });
        if (safe && result > 0)
            safe->Choose(result - 1);
    });
    *menuWindow = juce::Component::getCurrentlyModalComponent();
}

void XComboBox::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown())
        ShowMenu();
    else
        XView::mouseDown(e);
}

void XComboBox::ParamChanged(int32_t code, XParam* p, int32_t key)
{
    if (p && p == param)
    {
        // Both pointers to the dying parameter must go at once. Value changes need no work here,
        // since the text part watches the parameter itself.
        if (code == PN_DESTROYED)
        {
            param = nullptr;
            text->SetParam(nullptr);
        }
        else if (code == PN_FLAGS_CHANGED || code == PN_STATE_CHANGED)
            UpdateLock();
        return;
    }
    XView::ParamChanged(code, p, key);
}

void XComboBox::resized()
{
    XView::resized();
    auto area = getLocalBounds();
    // The button is a square of the box's height but takes at most half the width. A box of 100 by
    // 20 gives a button 20 wide and a text of 76 by 14; at 30 by 20 the button is 15 wide.
    button->setBounds(area.removeFromRight(std::min(getHeight(), getWidth() / 2)));
    text->setBounds(area.reduced(2, 3));
}

void XComboBox::paint(juce::Graphics& g)
{
    // A box that refuses its menu looks so, as the other locked controls do (its text dims
    // itself).
    if (!LockText().empty())
        g.setOpacity(0.5f);
    if (background && background->Width() != getWidth() && background->Width() > 0)
    {
        // A box narrower or wider than its picture: the picture's right end (the drop arrow)
        // is kept, the rest is fitted into the remaining width.
        const int w = background->Width(), h = background->Height();
        // For a picture of 100 by 20 in a box 60 wide, the right part is min(50, 24) = 24 and
        // keeps its size, while the left 76 pixels are squeezed into the remaining 36.
        const int right = std::min(w / 2, h + 4);
        const int left = w - right;
        const int destLeft = std::max(0, getWidth() - right);
        background->DrawArea(g, juce::Rectangle<int>(0, 0, destLeft, h).toFloat(), {0, 0, left, h});
        background->DrawArea(g, juce::Rectangle<int>(destLeft, 0, right, h).toFloat(), {left, 0, right, h});
    }
    else if (background)
        background->DrawAt(g, 0, 0);
    else if (!transparent)
    {
        g.fillAll(ToColour(backColor));
        g.setColour(ToColour(foreColor).withAlpha(0.5f));
        g.drawRect(getLocalBounds());
    }
}
