#pragma once
// A "Compare Mode" text of an editor window: grey, shown while the compare lock
// ("QX1\lockUIForEditCompare") reads 0. The lock is read through a hook that looks at the USB
// state and the listen mode, so the label watches those too; it updates on the GUI thread.

#include "gui/controls/XText.h"

#include <memory>

class CompareLabel : public XText
{
public:
    explicit CompareLabel(const char* fontKey = "dialogLabel");
    ~CompareLabel() override;

    void DeliverParamChange(int32_t code, XParam* param, int32_t key) override;
    /** Shows or hides the label by the lock's value now. */
    void Update();

private:
    XList<XParam*> watched;
    std::shared_ptr<bool> life = std::make_shared<bool>(true);
};
