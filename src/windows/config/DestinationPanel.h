#pragma once
// The destination section of the configuration window: each output's number in its colour and
// its name. With channel linking on, a name typed for an output is also given to the later
// output linked to it.

#include "gui/XView.h"

class XPict;
class XTextEditView;

class DestinationPanel : public XView
{
public:
    static constexpr int kOutputCount = 6;
    static constexpr int kColourCount = 6;

    /** Covers the window (window coordinates); only its pieces take clicks. */
    explicit DestinationPanel(juce::Rectangle<int> windowArea);
    ~DestinationPanel() override;

    XTextEditView* NameField(int output) const { return names[output]; }
    /** The colour block of an output in colour index 0 ... 5 (one shows at a time). */
    XPict* ColourBlock(int output, int colour) const { return blocks[output][colour]; }

    /** Copies a name typed for output n (1 ... 6) to the later output linked to it. */
    static void CopyNameToLinkedOutput(int n);

    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

private:
    XTextEditView* names[kOutputCount] = {};
    XPict* blocks[kOutputCount][kColourCount] = {};
    XParam* labels[kOutputCount] = {};
};
