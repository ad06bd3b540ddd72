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
    void SetMultiline(bool on)
    {
        multiline = on;
        repaint();
    }

    void paint(juce::Graphics& g) override;
    void SetPosition(uint32_t position) override;

private:
    bool trackMouse = false;
    bool autoShow = false;
    bool multiline = false;
    bool drawShadow = false;
};

/** Editable text. The GUI library's text editor exists only while the text is being
    edited: every live text editor keeps the library's desktop-wide mouse tracking running
    (a look at the pointer ten times a second), so at rest the view paints its text itself
    and a click or the keyboard focus brings the editor in.

    Editing a bound view: every click selects the whole text for replacement; any character
    may be typed; Return or leaving the view enters the typed text through the parameter's
    typed-text reader ("-12", "-12 dB", "1.2k", "OFF"); Escape gives the typed text up for the
    shown value; a text the parameter cannot read changes nothing, and the status line says
    so. Until the user types, the view shows the parameter's value, also while it has the
    keyboard, and Return enters nothing. */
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
    /** Enters the text into the bound parameter; false when nothing changed (a refused text
        goes back to the parameter's value). read, when given, tells whether the text could be
        read at all. */
    bool Commit(bool* read = nullptr);
    /** Gives up any typed text and shows the parameter's value (selected while editing): a
        step from the field's own arrows or keys replaces what was typed. */
    void ShowValue();
    /** True while the editor holds text the user typed: a text other than the one the view
        showed last. (The editor's own change notice comes later, as a posted message.) */
    bool HasTypedText() const { return editor && editor->getText() != text; }
    /** While set, cursor up/down and page up/down step the value by 1 and 10 (a spinner's
        field) instead of moving the caret. */
    std::function<void(int32_t steps)> onStepKey;
    bool Undo();

    /** How the text sits and looks (at rest and while edited). */
    void SetEditJustification(juce::Justification j);
    void SetEditColours(juce::Colour background, juce::Colour text, juce::Colour outline);
    void SetIndents(int left, int top);

    /** Brings in the text editor and gives it the keyboard focus (all text selected). */
    void BeginEditing();
    /** True while the text editor exists. */
    bool IsEditing() const { return editor != nullptr; }
    /** The text editor while editing, else null. */
    juce::TextEditor* ActiveEditor() const { return editor.get(); }

    void resized() override;
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void focusGained(FocusChangeType cause) override;
    void SetPosition(uint32_t position) override;

protected:
    void ParamBound(XParam* param) override;

private:
    void textEditorReturnKeyPressed(juce::TextEditor&) override;
    void textEditorFocusLost(juce::TextEditor&) override;
    void textEditorEscapeKeyPressed(juce::TextEditor&) override;
    /** The stepping keys of onStepKey, seen before the text editor moves its caret. */
    bool StepKey(const juce::KeyPress& key);
    struct StepKeys : juce::KeyListener
    {
        explicit StepKeys(XTextEditView& v) : view(v) {}
        bool keyPressed(const juce::KeyPress& key, juce::Component*) override { return view.StepKey(key); }
        XTextEditView& view;
    };
    StepKeys stepKeys{*this};
    /** The parameter's value unless the user has typed; ShowParamValue whatever was typed. */
    void ShowParamText();
    void ShowParamValue();
    void SelectForReplacement();
    void ShowText(const juce::String& text);
    void StyleEditor(juce::TextEditor& e) const;
    /** Lets the editor go after the current event (it may be the one calling). */
    void EndEditingLater();

    std::unique_ptr<juce::TextEditor> editor;
    juce::String text;
    juce::Justification justification = juce::Justification::centredLeft;
    bool justificationSet = false;
    juce::Colour background{juce::Colours::white}, textColour{juce::Colours::black};
    juce::Colour outline{juce::Colours::transparentBlack};
    bool coloursSet = false;
    int leftIndent = 4, topIndent = 4;
    bool numeric = false;
    bool readOnly = false;
};

class XComboTextEdit : public XTextEditView
{
public:
    using XTextEditView::XTextEditView;
};
