/*
 * Keeps a mouse-transparent text visible only while the lock parameter exists and reads 0. The
 * constructor looks up the lock and the two parameters its value depends on, and watches those it
 * finds. Their notifications, and a change of parent, lead to Update, which reads the lock afresh.
 */
#include "windows/base/CompareModeText.h"

#include "params/tables/ParamIds.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/XParam.h"
#include "windows/base/SkinImages.h"

#include <algorithm>

CompareModeText::CompareModeText(juce::Rectangle<int> area) : XText("CompareMode")
{
    SetLabel(kText);
    SetTransparent(true);
    SetTextColor({178, 178, 178, 255});
    SetJustification(X_JUSTIFY_CENTER);
    if (XFont* f = qx::win::Font("dialogLabel"))
        SetFont(f);
    setBounds(area);
    setInterceptsMouseClicks(false, false);
    lock = qx::FindAppParam(qx::AppId::lockUIForEditCompare);
    for (const int32_t id : {qx::AppId::lockUIForEditCompare, qx::AppId::usbActive, qx::AppId::ListenMode})
        if (XParam* p = qx::FindAppParam(id))
        {
            p->AddWatcher(this, 0, false);
            watched.push_back(p);
        }
    Update();
}

CompareModeText::~CompareModeText() { XParam::RemoveWatcherEverywhere(this); }

void CompareModeText::parentHierarchyChanged()
{
    XText::parentHierarchyChanged();
    Update();
}

// A lock that was not found, or has since been destroyed, counts as not comparing and hides the
// text.
void CompareModeText::Update() { setVisible(lock != nullptr && lock->GetValue() == 0.0); }

void CompareModeText::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (param == nullptr || std::find(watched.begin(), watched.end(), param) == watched.end())
    {
        XText::ParamChanged(code, param, key);
        return;
    }
    if (code == PN_DESTROYED)
    {
        // Forgets the dying parameter, so that neither the list nor lock keeps a pointer to it.
        watched.erase(std::remove(watched.begin(), watched.end(), param), watched.end());
        if (param == lock)
            lock = nullptr;
        return;
    }
    Update();
}
