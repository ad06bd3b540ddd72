#pragma once
// A value field between a minus and a plus button: the buttons (and cursor up/down,
// page up/down in the field) step the bound parameter, the field shows (and, unless
// "readonly", edits) its value text.

#include "gui/controls/XControl.h"

class XButton;
class XTextEditView;
class XImage;

class XSpinner : public XControl
{
public:
    explicit XSpinner(const XString& name = XString());

    /** "buttonwidth", "separatorwidth", colours "color1".."color3", "textcolor",
        "hiliteforecolor", "hilitebackcolor", styles "numeric", "readonly", "fancyRender". */
    XStatus Configure(const XMessage& message) override;
    /** Steps the bound parameter (or the position) by n; notifies use. */
    void Step(int32_t n);
    XButton* UpButton() const { return upButton; }
    XButton* DownButton() const { return downButton; }
    XTextEditView* TextEdit() const { return textEdit; }

    void resized() override;
    void paint(juce::Graphics& g) override;
    void SetPosition(uint32_t position) override;

protected:
    void ParamBound(XParam* param) override;

private:
    XButton* upButton;
    XButton* downButton;
    XTextEditView* textEdit;
    int buttonWidth = 18;
    int separatorWidth = 1;
    bool fancy = false;
    XImage* pieces[4] = {}; // left, left lit, right, right lit
};
