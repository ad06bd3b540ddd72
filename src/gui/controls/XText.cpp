#include "gui/controls/XText.h"

#include "gui/controls/ControlSupport.h"
#include "params/XParam.h"
#include "runtime/XMessage.h"

using namespace qx::gui;

XText::XText(const XString& name) : XControl(name) { SetTransparent(true); }

XStatus XText::Configure(const XMessage& m)
{
    XControl::Configure(m);
    FlagItem(m, "trackmouse", &trackMouse);
    if (HasStyleWord(m, "autoshow"))
        autoShow = true;
    if (HasStyleWord(m, "multiline"))
        multiline = true;
    if (HasStyleWord(m, "drawShadow"))
        drawShadow = true;
    return X_OK;
}

XString XText::Text() const
{
    if (XParam* p = Param())
        return p->GetValueText();
    return label;
}

void XText::SetPosition(uint32_t p)
{
    position = p;
    lastPosition = p;
    // The text may change while the position stays (text parameters).
    repaint();
}

void XText::paint(juce::Graphics& g)
{
    if (!transparent)
        g.fillAll(ToColour(backColor));
    const juce::String text(Text());
    g.setFont(EffectiveFont());
    auto area = getLocalBounds().reduced(2, 0);
    const auto just = multiline ? juce::Justification(JuceJustification().getOnlyHorizontalFlags() |
                                                      juce::Justification::top)
                                : JuceJustification();
    const int lines = multiline ? std::max(1, static_cast<int>(getHeight() / std::max(1.0f, EffectiveFont().getHeight()))) : 1;
    if (drawShadow)
    {
        g.setColour(juce::Colours::black.withAlpha(0.6f));
        g.drawFittedText(text, area.translated(1, 1), just, lines, 1.0f);
    }
    g.setColour(ToColour(textColor).withMultipliedAlpha(enabled ? 1.0f : 0.5f));
    g.drawFittedText(text, area, just, lines, 1.0f);
}

// ---- XTextEditView

XTextEditView::XTextEditView(const XString& name) : XControl(name)
{
    addAndMakeVisible(editor);
    editor.addListener(this);
}

XTextEditView::~XTextEditView() { editor.removeListener(this); }

XStatus XTextEditView::Configure(const XMessage& m)
{
    XControl::Configure(m);
    if (HasStyleWord(m, "numeric"))
        numeric = true;
    if (HasStyleWord(m, "readonly"))
        readOnly = true;
    FlagItem(m, "numeric", &numeric);
    FlagItem(m, "readonly", &readOnly);
    editor.setReadOnly(readOnly);
    if (numeric)
        editor.setInputRestrictions(0, "0123456789.-+");
    editor.setFont(EffectiveFont());
    editor.setColour(juce::TextEditor::textColourId, ToColour(textColor));
    editor.setColour(juce::TextEditor::backgroundColourId, ToColour(backColor));
    editor.setJustification(JuceJustification());
    if (!Param())
        editor.setText(juce::String(label), false);
    return X_OK;
}

XString XTextEditView::Text() const { return editor.getText().toStdString(); }

void XTextEditView::SetText(const XString& text) { editor.setText(juce::String(text), false); }

void XTextEditView::ShowParamText()
{
    if (XParam* p = Param(); p && !editor.hasKeyboardFocus(true))
        editor.setText(juce::String(p->GetValueText()), false);
}

void XTextEditView::ParamBound(XParam*) { ShowParamText(); }

void XTextEditView::SetPosition(uint32_t p)
{
    position = p;
    lastPosition = p;
    ShowParamText();
}

bool XTextEditView::Commit()
{
    XParam* p = Param();
    if (!p || readOnly || !AcceptsInput())
        return false;
    const XString text = Text();
    const bool ok = p->SetValueFromText(text.c_str(), true);
    if (!ok)
        editor.setText(juce::String(p->GetValueText()), false);
    NotifyUse();
    return ok;
}

bool XTextEditView::Undo() { return editor.undo(); }

void XTextEditView::resized()
{
    XControl::resized();
    editor.setBounds(getLocalBounds());
}

void XTextEditView::textEditorReturnKeyPressed(juce::TextEditor&) { Commit(); }

void XTextEditView::textEditorFocusLost(juce::TextEditor&) { Commit(); }

void XTextEditView::textEditorEscapeKeyPressed(juce::TextEditor&) { ShowParamText(); }
