/*
 * Joins two repeating buttons and a text field into one control for a single value. Button clicks
 * and the field's step keys all arrive in Step, which changes the bound parameter, or the position
 * when there is none, and then makes the field show the result. The field is bound to the same
 * parameter as the spinner, so typed entries reach it directly without passing through Step.
 */
#include "gui/controls/XSpinner.h"

#include "gui/XImageManager.h"
#include "gui/controls/ControlSupport.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XText.h"
#include "params/XParam.h"
#include "runtime/XMessage.h"

using namespace qx::gui;

XSpinner::XSpinner(const XString& name) : XControl(name)
{
    SetTransparent(true);
    downButton = new XButton("spinner_downbtn");
    upButton = new XButton("spinner_upbtn");
    textEdit = new XTextEditView("spinner_textedit");
    for (XButton* b : {downButton, upButton})
    {
        b->SetRepeatClick(true);
        AddChildView(b);
    }
    downButton->SetLabel("-");
    upButton->SetLabel("+");
    downButton->onClick = [this] { Step(-1); };
    upButton->onClick = [this] { Step(1); };
    AddChildView(textEdit);
    // Cursor and page keys in the field step like the buttons; characters are always text.
    textEdit->onStepKey = [this](int32_t n) { Step(n); };
}

XStatus XSpinner::Configure(const XMessage& m)
{
    XControl::Configure(m);
    int32_t n = 0;
    if (m.FindInt32("buttonwidth", 0, &n) == X_OK)
        buttonWidth = std::clamp(n, 0, 200);
    if (m.FindInt32("separatorwidth", 0, &n) == X_OK)
        separatorWidth = std::clamp(n, 0, 50);
    fancy = HasStyleWord(m, "fancyRender");

    // The field takes the spinner's font, colours and text styles.
    XMessage field;
    const char* text = nullptr;
    // Every style word is passed on, which is how "numeric" and "readonly" reach the field.
    for (int32_t i = 0; m.FindString("style", i, &text) == X_OK; ++i)
        field.AddString("style", text);
    XRGB c;
    if (ColourItem(m, "textcolor", &c))
        field.AddRGB("textcolor", c);
    // hilitebackcolor is looked up only when the message has no backcolor.
    if (ColourItem(m, "backcolor", &c) || ColourItem(m, "hilitebackcolor", &c))
        field.AddRGB("backcolor", c);
    field.AddString("textjustify", "center");
    if (Font())
        field.AddPointer("font", Font());
    textEdit->Configure(field);
    textEdit->SetParam(Param());

    auto& images = XImageManager::Get();
    const char* names[4] = {
        "Widgets\\plusMinusBox\\plusMinusBoxLeft.png", "Widgets\\plusMinusBox\\plusMinusBoxLeftLit.png",
        "Widgets\\plusMinusBox\\plusMinusBoxRight.png", "Widgets\\plusMinusBox\\plusMinusBoxRightLit.png"};
    for (int i = 0; i < 4; ++i)
        pieces[i] = images.GetImage(names[i]);
    // A new button or separator width does not change the spinner's bounds, so the layout has to
    // be run by hand.
    resized();
    return X_OK;
}

void XSpinner::ParamBound(XParam* p)
{
    if (textEdit)
        textEdit->SetParam(p);
}

// The field rereads the parameter's text here, but keeps anything typed and not yet entered.
void XSpinner::SetPosition(uint32_t p)
{
    XControl::SetPosition(p);
    textEdit->SetPosition(p);
}

void XSpinner::Step(int32_t n)
{
    if (!AcceptsInput())
        return;
    if (XParam* p = Param())
        p->StepBy(n);
    else
        StepPosition(n);
    // The buttons replace whatever was typed in the field: it shows the value reached.
    textEdit->ShowValue();
    NotifyUse();
}

void XSpinner::resized()
{
    XControl::resized();
    auto area = getLocalBounds();
    // Each call cuts its strip from area, and the field gets the rest. At a width of 100 with the
    // defaults 18 and 1, the buttons take 0 to 18 and 82 to 100, the field 19 to 81.
    downButton->setBounds(area.removeFromLeft(buttonWidth));
    upButton->setBounds(area.removeFromRight(buttonWidth));
    textEdit->setBounds(area.reduced(separatorWidth, 0));
}

void XSpinner::paint(juce::Graphics& g)
{
    if (!transparent || fancy)
        g.fillAll(ToColour(backColor));
    // Both normal pieces are required; a missing lit piece falls back to the normal one while its
    // button is pressed.
    if (pieces[0] && pieces[2])
    {
        (downButton->IsPressed() && pieces[1] ? pieces[1] : pieces[0])->DrawAt(g, 0, 0);
        XImage* right = upButton->IsPressed() && pieces[3] ? pieces[3] : pieces[2];
        right->DrawAt(g, getWidth() - right->Width(), 0);
    }
}
