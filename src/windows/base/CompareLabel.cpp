/*
 * A click-through label that is visible while the lockUIForEditCompare parameter is 0. A change of
 * any of the three watched parameters posts an Update to the message thread, which reads that one
 * parameter again.
 */
#include "windows/base/CompareLabel.h"

#include "params/XParam.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"
#include "windows/base/SkinImages.h"

#include <algorithm>

CompareLabel::CompareLabel(const char* fontKey) : XText("CompareLabel")
{
    SetLabel("Compare Mode");
    SetTransparent(true);
    SetTextColor({178, 178, 178, 255});
    if (XFont* f = qx::win::Font(fontKey))
        SetFont(f);
    SetJustification(X_JUSTIFY_CENTER);
    setInterceptsMouseClicks(false, false);
    for (int32_t id : {qx::AppId::lockUIForEditCompare, qx::AppId::usbActive, qx::AppId::ListenMode})
    {
        XParam* p = GetAppParam(id);
        p->AddWatcher(this, 0, false);
        watched.push_back(p);
    }
    Update();
}

CompareLabel::~CompareLabel()
{
    for (XParam* p : watched)
        p->RemoveWatcher(this);
}

void CompareLabel::DeliverParamChange(int32_t code, XParam* p, int32_t)
{
    // Dropped at once, so the destructor does not call RemoveWatcher on a parameter that is gone.
    if (code == PN_DESTROYED)
    {
        watched.erase(std::remove(watched.begin(), watched.end(), p), watched.end());
        return;
    }
    // The posted call may run after this label is deleted; the weak pointer then fails to lock.
    std::weak_ptr<bool> alive = life;
    juce::MessageManager::callAsync([this, alive] {
        if (alive.lock())
            Update();
    });
}

void CompareLabel::Update()
{
    setVisible(GetAppParam(qx::AppId::lockUIForEditCompare)->GetValue() == 0.0);
}
