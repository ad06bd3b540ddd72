#pragma once
// A combo box: an optional background picture, a text part bound to the parameter
// (editable or not) and a drop button that opens a menu of the parameter's value texts.

#include "gui/XView.h"

class XControl;
class XParam;
class XImage;

/** The drop button of a combo box. */
class XComboBtn : public XView
{
public:
    explicit XComboBtn(const XString& name = XString()) : XView(name) { SetTransparent(true); }
    std::function<void()> onPress;
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
};

class XComboBox : public XView
{
public:
    explicit XComboBox(const XString& name = XString());
    ~XComboBox() override;

    /** "param" (pointer or path), "editable", "imagename" (background). */
    XStatus Configure(const XMessage& message) override;
    void SetParam(XParam* param);
    XParam* Param() const { return param; }
    XControl* TextPart() const { return text; }
    XComboBtn* DropButton() const { return button; }
    /** The value texts offered by the menu, one per step. */
    XList<XString> Choices() const;
    /** Sets the parameter to choice index (as a user edit); false when locked or out of range.
        The menu chooses through it, so a drop-down that must prepare a user's choice overrides it. */
    virtual bool Choose(int32_t index);
    /** The lock tooltip shown, or empty. */
    XString LockText() const;
    void ShowMenu();

    void resized() override;
    void paint(juce::Graphics& g) override;
    /** A left click anywhere on the box opens the menu, as one on its arrow does. */
    void mouseDown(const juce::MouseEvent& e) override;
    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

private:
    void BuildText(bool editable);
    void UpdateLock();
    XParam* param = nullptr;
    XControl* text = nullptr;
    XComboBtn* button = nullptr;
    XImage* background = nullptr;
    bool editable = false;
};
