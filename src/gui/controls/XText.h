#pragma once
// Text controls: XText shows its label, or the value text of its parameter; a text
// named "DialogText" is the message of a dialog. XTextEditView is editable text with
// its own undo list; XComboTextEdit is the editable part of a combo box.

#include "gui/controls/XControl.h"

class XText : public XControl
{
public:
    explicit XText(const XString& name = XString());

    /** "trackmouse", styles "autoshow", "nonTransparent", "multiline", "drawShadow". */
    XStatus Configure(const XMessage& message) override;
    /** The text shown: the parameter's value text when bound, else the label. */
    XString Text() const;
    void SetText(const XString& text) { SetLabel(text); }
    bool IsMultiline() const { return multiline; }
    void SetMultiline(bool on) { multiline = on; repaint(); }

    void paint(juce::Graphics& g) override;
    void SetPosition(uint32_t position) override;

private:
    bool trackMouse = false;
    bool autoShow = false;
    bool multiline = false;
    bool drawShadow = false;
};

class XTextEditView : public XControl, private juce::TextEditor::Listener
{
public:
    explicit XTextEditView(const XString& name = XString());
    ~XTextEditView() override;

    /** Styles "numeric" and "readonly" (also as items). */
    XStatus Configure(const XMessage& message) override;
    XString Text() const;
    void SetText(const XString& text);
    bool IsNumeric() const { return numeric; }
    bool IsReadOnly() const { return readOnly; }
    /** Enters the text into the bound parameter; false when refused (the text goes back
        to the parameter's value). */
    bool Commit();
    bool Undo();
    juce::TextEditor& Editor() { return editor; }

    void resized() override;
    void SetPosition(uint32_t position) override;

protected:
    void ParamBound(XParam* param) override;

private:
    void textEditorReturnKeyPressed(juce::TextEditor&) override;
    void textEditorFocusLost(juce::TextEditor&) override;
    void textEditorEscapeKeyPressed(juce::TextEditor&) override;
    void ShowParamText();

    juce::TextEditor editor;
    bool numeric = false;
    bool readOnly = false;
};

class XComboTextEdit : public XTextEditView
{
public:
    using XTextEditView::XTextEditView;
};
