#include "windows/delay/LinkedOutputsView.h"

#include "gui/XImage.h"
#include "params/XParam.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"
#include "windows/base/SkinImages.h"

#include <cmath>
#include <numeric>

namespace {
constexpr int kOutputs = 6;
} // namespace

LinkedOutputsView::LinkedOutputsView(XParam* connectLinked, const Layout& l)
    : XView("LinkedOutputs"), connect(connectLinked), linkingEnabled(GetAppParam(qx::AppId::enableChannelLinking)),
      layout(l)
{
    SetTransparent(true);
    setInterceptsMouseClicks(false, false);
    for (int i = 0; i < kOutputs; ++i)
        if (ChannelOutput* out = GetOutputChannel(i))
            linked[i] = out->FindParam(qx::OutputId::linkedChannel);
    for (XParam* p : linked)
        if (p != nullptr)
            p->AddWatcher(this, 0, false);
    for (XParam* p : {connect, linkingEnabled})
        if (p != nullptr)
            p->AddWatcher(this, 0, false);
}

LinkedOutputsView::~LinkedOutputsView()
{
    cancelPendingUpdate();
    XParam::RemoveWatcherEverywhere(this);
}

std::vector<std::vector<int>> LinkedOutputsView::Groups() const
{
    std::vector<std::vector<int>> groups;
    if (connect == nullptr || connect->GetValue() == 0.0 || linkingEnabled == nullptr ||
        linkingEnabled->GetValue() == 0.0)
        return groups;
    int root[kOutputs];
    std::iota(root, root + kOutputs, 0);
    auto find = [&](int i) {
        while (root[i] != i)
            i = root[i];
        return i;
    };
    for (int i = 0; i < kOutputs; ++i)
    {
        if (linked[i] == nullptr)
            continue;
        const double m = linked[i]->GetValue();
        if (!std::isfinite(m) || m < 1.0 || m > kOutputs || int(m) - 1 == i)
            continue;
        const int a = find(i), b = find(int(m) - 1);
        root[std::max(a, b)] = std::min(a, b);
    }
    for (int r = 0; r < kOutputs; ++r)
    {
        std::vector<int> members;
        for (int i = 0; i < kOutputs; ++i)
            if (find(i) == r)
                members.push_back(i);
        if (members.size() >= 2)
            groups.push_back(members);
    }
    return groups;
}

void LinkedOutputsView::paint(juce::Graphics& g)
{
    for (const auto& group : Groups())
    {
        const int n = int(group.size());
        const int top = layout.firstRowY + layout.rowPitch * group.front();
        const int bottom = layout.firstRowY + layout.rowPitch * group.back() + layout.rowHeight;
        if (XImage* panels = qx::win::Image("OutputDelay\\link" + std::to_string(n) + "Panels.png"))
            panels->DrawInto(g, juce::Rectangle<float>(float(layout.panelX), float(top), float(panels->Width()),
                                                       float(bottom - top)));
        if (XImage* knob = qx::win::Image("OutputDelay\\link" + std::to_string(n) + "Knobs.png"))
            knob->DrawAt(g, layout.knobX, (top + bottom - knob->Height()) / 2);
    }
}

void LinkedOutputsView::DeliverParamChange(int32_t code, XParam* param, int32_t)
{
    if (code == PN_DESTROYED)
    {
        for (XParam*& p : linked)
            if (p == param)
                p = nullptr;
        if (param == connect)
            connect = nullptr;
        if (param == linkingEnabled)
            linkingEnabled = nullptr;
    }
    triggerAsyncUpdate(); // any thread; the repaint happens on the GUI thread
}
