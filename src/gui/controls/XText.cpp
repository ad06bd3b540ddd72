#include "gui/controls/XText.h"

#include "gui/ViewHost.h"
#include "gui/controls/ControlSupport.h"
#include "params/ValueTextReader.h"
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
    const auto just = multiline
                          ? juce::Justification(JuceJustification().getOnlyHorizontalFlags() | juce::Justification::top)
                          : JuceJustification();
    // The number of whole lines that fit: a height of 60 with a font height of 14 gives 4. The
    // inner limit avoids dividing by zero, and the outer one keeps one line in a very low view.
    const int lines =
        multiline ? std::max(1, static_cast<int>(getHeight() / std::max(1.0f, EffectiveFont().getHeight()))) : 1;
    if (drawShadow)
    {
        g.setColour(juce::Colours::black.withAlpha(0.6f));
        g.drawFittedText(text, area.translated(1, 1), just, lines, 1.0f);
    }
    g.setColour(ToColour(textColor).withMultipliedAlpha(enabled ? 1.0f : 0.5f));
    g.drawFittedText(text, area, just, lines, 1.0f);
}

// ---- XTextEditView

namespace {
/** The text editor of a field: a click selects the whole text every time (the first, a second
    one into the focused field, one after Return, a double click), so that what is typed
    replaces the value instead of merging with it; a drag within the text still places the
    caret or selects a part. */
class FieldEditor : public juce::TextEditor
{
public:
    void mouseDown(const juce::MouseEvent& e) override
    {
        dragging = false;
        if (e.mods.isPopupMenu())
        {
            juce::TextEditor::mouseDown(e);
            return;
        }
        setCaretVisible(true);
        selectAll();
    }
    void mouseDrag(const juce::MouseEvent& e) override
    {
        if (e.mods.isPopupMenu())
            return;
        if (!dragging && e.getDistanceFromDragStart() < 3)
            return;
        dragging = true;
        const int from = getTextIndexAt(e.getMouseDownPosition());
        const int to = getTextIndexAt(e.getPosition());
        if (from == to)
            setCaretPosition(to);
        else
            setHighlightedRegion({std::min(from, to), std::max(from, to)});
    }
    void mouseUp(const juce::MouseEvent& e) override
    {
        if (e.mods.isPopupMenu())
            juce::TextEditor::mouseUp(e);
    }
    void mouseDoubleClick(const juce::MouseEvent&) override { selectAll(); }

private:
    bool dragging = false;
};
} // namespace

XTextEditView::XTextEditView(const XString& name) : XControl(name)
{
    // Tab reaches the field; a click starts editing through mouseDown.
    setWantsKeyboardFocus(true);
    setMouseCursor(juce::MouseCursor::IBeamCursor);
}

// Both listeners point into this object, so they are detached before the members are destroyed.
XTextEditView::~XTextEditView()
{
    if (editor)
    {
        editor->removeListener(this);
        editor->removeKeyListener(&stepKeys);
    }
}

XStatus XTextEditView::Configure(const XMessage& m)
{
    XControl::Configure(m);
    if (HasStyleWord(m, "numeric"))
        numeric = true;
    if (HasStyleWord(m, "readonly"))
        readOnly = true;
    FlagItem(m, "numeric", &numeric);
    FlagItem(m, "readonly", &readOnly);
    // Justification and colours set through the setters outlast a later Configure; otherwise they
    // follow the control's own settings.
    if (!justificationSet)
        justification = JuceJustification();
    if (!coloursSet)
    {
        background = ToColour(backColor);
        textColour = ToColour(textColor);
    }
    if (editor)
        StyleEditor(*editor);
    if (!Param())
        ShowText(juce::String(label));
    return X_OK;
}

void XTextEditView::SetEditJustification(juce::Justification j)
{
    justification = j;
    justificationSet = true;
    if (editor)
        editor->setJustification(j);
    repaint();
}

void XTextEditView::SetEditColours(juce::Colour back, juce::Colour fore, juce::Colour line)
{
    background = back;
    textColour = fore;
    outline = line;
    coloursSet = true;
    if (editor)
        StyleEditor(*editor);
    repaint();
}

void XTextEditView::SetIndents(int left, int top)
{
    leftIndent = left;
    topIndent = top;
    if (editor)
        editor->setIndents(left, top);
    repaint();
}

void XTextEditView::StyleEditor(juce::TextEditor& e) const
{
    e.setReadOnly(readOnly);
    // Any character may be typed ("-12 dB", "1.2k", "OFF"): the text is judged when entered.
    e.setInputRestrictions(0, juce::String());
    e.setFont(EffectiveFont());
    e.setColour(juce::TextEditor::textColourId, textColour);
    e.setColour(juce::TextEditor::backgroundColourId, background);
    e.setColour(juce::TextEditor::outlineColourId, outline);
    e.setJustification(justification);
    e.setIndents(leftIndent, topIndent);
}

// While the editor exists it holds the latest characters; the text member may be behind until
// editing ends.
XString XTextEditView::Text() const { return (editor ? editor->getText() : text).toStdString(); }

void XTextEditView::SetText(const XString& t) { ShowText(juce::String(t)); }

// The editor is set without a change message, so text shown by the program does not count as typed
// by the user.
void XTextEditView::ShowText(const juce::String& t)
{
    if (editor)
        editor->setText(t, false);
    if (t != text)
    {
        text = t;
        repaint();
    }
}

void XTextEditView::ShowParamText()
{
    // Also while the field has the keyboard: until the user types, the field shows what the
    // parameter holds (a step, a drag, the unit, undo or a rule may have changed it), so a
    // Return never sends an older text back. Typed text stays until it is entered or given up.
    // The editor tells of typing after the key's event (a posted message): its text decides.
    XParam* p = Param();
    if (p == nullptr)
        return;
    if (!editor)
    {
        ShowText(juce::String(p->GetValueText()));
        return;
    }
    // The editor's text read once: it is rebuilt from its sections at every request.
    const juce::String current = editor->getText();
    if (current != text)
        return;
    const juce::String shown(p->GetValueText());
    if (current == shown)
        return;
    editor->setText(shown, false);
    text = shown;
    if (editor->hasKeyboardFocus(true))
        SelectForReplacement();
}

void XTextEditView::ShowValue()
{
    ShowParamValue();
    if (editor && editor->hasKeyboardFocus(true))
        SelectForReplacement();
}

void XTextEditView::ShowParamValue()
{
    XParam* p = Param();
    if (p == nullptr)
        return;
    const juce::String shown(p->GetValueText());
    const bool changed = editor != nullptr && editor->getText() != shown;
    ShowText(shown);
    if (changed && editor->hasKeyboardFocus(true))
        SelectForReplacement();
}

void XTextEditView::SelectForReplacement()
{
    // The whole text, ready to be typed over; the caret comes back with the next key or click.
    editor->selectAll();
    editor->setCaretVisible(false);
}

void XTextEditView::ParamBound(XParam*) { ShowParamText(); }

void XTextEditView::SetPosition(uint32_t p)
{
    position = p;
    lastPosition = p;
    ShowParamText();
}

bool XTextEditView::Commit(bool* wasRead)
{
    XParam* p = Param();
    if (wasRead != nullptr)
        *wasRead = true; // nothing to refuse unless a text is read below
    if (!p || readOnly || !AcceptsInput())
        return false;
    const XString entered = Text();
    bool read = false;
    const bool ok = qx::EnterTypedText(p, entered.c_str(), &read);
    if (wasRead != nullptr)
        *wasRead = read;
    // What the parameter holds now, in its own words ("-12 dB" entered shows "-12.0").
    ShowText(juce::String(p->GetValueText()));
    if (editor && editor->hasKeyboardFocus(true))
        SelectForReplacement();
    if (!read)
    {
        const juce::String why = "\"" + juce::String(entered).trim() + "\" is not a value for this field; it stays " +
                                 juce::String(p->GetValueText());
        qx::gui::ShowStatus(why.toStdString());
    }
    NotifyUse();
    return ok;
}

bool XTextEditView::Undo() { return editor ? editor->undo() : false; }

void XTextEditView::BeginEditing()
{
    if (!editor)
    {
        editor = std::make_unique<FieldEditor>();
        StyleEditor(*editor);
        editor->setSelectAllWhenFocused(true);
        editor->setText(text, false);
        editor->setBounds(getLocalBounds());
        editor->addListener(this);
        editor->addKeyListener(&stepKeys);
        addAndMakeVisible(*editor);
    }
    if (isShowing())
        editor->grabKeyboardFocus();
}

// Called from the editor's own focus callback, where deleting the editor would destroy the object
// still running. The work is posted to the message queue instead, and the safe pointer covers a
// view deleted before the message arrives.
void XTextEditView::EndEditingLater()
{
    juce::Component::SafePointer<XTextEditView> self(this);
    juce::MessageManager::callAsync([self] {
        // The focus may have come back in the meantime, in which case editing simply goes on.
        if (self == nullptr || self->editor == nullptr || self->editor->hasKeyboardFocus(true))
            return;
        // The editor's content is kept first, since paint uses the text member once the editor is
        // gone.
        self->text = self->editor->getText();
        self->editor->removeListener(self.getComponent());
        self->editor->removeKeyListener(&self->stepKeys);
        self->editor.reset();
        self->repaint();
    });
}

void XTextEditView::mouseDown(const juce::MouseEvent&)
{
    if (enabled)
        BeginEditing();
}

void XTextEditView::focusGained(FocusChangeType cause)
{
    XControl::focusGained(cause);
    // The view itself takes the focus only from the keyboard (tab order): pass it on.
    if (enabled && !(editor && editor->hasKeyboardFocus(true)))
        BeginEditing();
}

void XTextEditView::resized()
{
    XControl::resized();
    if (editor)
        editor->setBounds(getLocalBounds());
}

void XTextEditView::paint(juce::Graphics& g)
{
    // The editor covers the whole view and paints its own background and text.
    if (editor)
        return;
    // Laid out as the text editor lays out a single line: its border, then the indents.
    g.fillAll(background);
    if (!outline.isTransparent())
    {
        g.setColour(outline);
        g.drawRect(getLocalBounds());
    }
    const auto area = getLocalBounds()
                          .withTrimmedLeft(1 + leftIndent)
                          .withTrimmedTop(1 + topIndent)
                          .withTrimmedRight(3)
                          .withTrimmedBottom(1);
    g.setFont(EffectiveFont());
    g.setColour(textColour.withMultipliedAlpha(enabled ? 1.0f : 0.5f));
    g.drawText(text, area, justification, true);
}

void XTextEditView::textEditorReturnKeyPressed(juce::TextEditor&)
{
    // Return with nothing typed enters nothing: the field shows the parameter's value already.
    if (HasTypedText() || !Param())
        Commit();
    else
        ShowValue();
}

void XTextEditView::textEditorFocusLost(juce::TextEditor&)
{
    // Clicking into the field and away again enters nothing: the text may be older than a
    // value the parameter took meanwhile.
    if (HasTypedText())
        Commit();
    else if (XParam* p = Param())
        ShowText(juce::String(p->GetValueText()));
    EndEditingLater();
}

bool XTextEditView::StepKey(const juce::KeyPress& key)
{
    // A key other than Return and Escape edits: the caret hidden after an entry comes back.
    if (editor && !key.isKeyCode(juce::KeyPress::returnKey) && !key.isKeyCode(juce::KeyPress::escapeKey))
        editor->setCaretVisible(true);
    if (!onStepKey || key.getModifiers().isAnyModifierKeyDown())
        return false;
    int32_t steps = 0;
    if (key.isKeyCode(juce::KeyPress::upKey))
        steps = 1;
    else if (key.isKeyCode(juce::KeyPress::downKey))
        steps = -1;
    else if (key.isKeyCode(juce::KeyPress::pageUpKey))
        steps = 10;
    else if (key.isKeyCode(juce::KeyPress::pageDownKey))
        steps = -10;
    else
        return false;
    if (!AcceptsInput() || readOnly)
        return true;
    onStepKey(steps);
    // The step replaces whatever was typed: the field shows the value reached, selected.
    ShowValue();
    return true;
}

void XTextEditView::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    // The shown value, ready to be typed over.
    ShowValue();
}
