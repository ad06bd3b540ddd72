/*
 * Turns the outputs' link parameters into groups, frames each group and gives it one shared
 * slider. A change to a watched parameter reaches DeliverParamChange, which schedules
 * handleAsyncUpdate; that calls Arrange for the knobs and repaints the frames. Arrange and paint
 * each ask Groups() afresh, so no stored group list can go stale. A knob edits the first member's
 * delay, and GroupKnob::Invoke copies the value to the rest.
 */
#include "windows/delay/LinkedOutputsView.h"

#include "gui/XImage.h"
#include "params/XParam.h"
#include "runtime/XMessage.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"
#include "windows/base/SkinImages.h"

#include <cmath>
#include <numeric>

namespace {
constexpr int kOutputs = 6;
} // namespace

LinkedOutputsView::LinkedOutputsView(XParam* connectLinked, const std::array<XParam*, 6>& delays, const Layout& l)
    : XView("LinkedOutputs"), connect(connectLinked), linkingEnabled(GetAppParam(qx::AppId::enableChannelLinking)),
      delay(delays), layout(l)
{
    SetTransparent(true);
    setInterceptsMouseClicks(false, true); // the knobs take the mouse, the frames do not
    for (GroupKnob*& knob : knobs)
    {
        knob = new GroupKnob();
        XMessage m;
        m.AddBool("simplerender", true);
        knob->Configure(m);
        knob->setVisible(false);
        AddChildView(knob);
    }
    for (int i = 0; i < kOutputs; ++i)
        if (ChannelOutput* out = GetOutputChannel(i))
            linked[i] = out->FindParam(qx::OutputId::linkedChannel);
    for (XParam* p : linked)
        if (p != nullptr)
            p->AddWatcher(this, 0, false);
    for (XParam* p : {connect, linkingEnabled})
        if (p != nullptr)
            p->AddWatcher(this, 0, false);
    Arrange();
}

LinkedOutputsView::~LinkedOutputsView()
{
    cancelPendingUpdate();
    XParam::RemoveWatcherEverywhere(this);
}

// Joins outputs by union-find: linked[i] holds a 1-based output number, and following root leads
// to a group's lowest index. With linked[1] = 1 and linked[2] = 2, root[1] becomes 0, then root[2]
// becomes 0 by way of index 1, which gives the group {0, 1, 2}.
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
        // The finite check must come before the cast, as converting NaN or infinity to int is
        // undefined. Values below 1 or above 6, and an output's own number, link nothing.
        if (!std::isfinite(m) || m < 1.0 || m > kOutputs || int(m) - 1 == i)
            continue;
        const int a = find(i), b = find(int(m) - 1);
        // The smaller root wins, so a group's root is its first member; the loop below relies on
        // this to list the groups in ascending order.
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
        // The frame also crosses unlinked rows between the members: with firstRowY 10, rowPitch 50
        // and rowHeight 40, group {1, 3} spans y 60 to 200.
        const int bottom = layout.firstRowY + layout.rowPitch * group.back() + layout.rowHeight;
        if (XImage* panels = qx::win::Image("OutputDelay\\link" + std::to_string(n) + "Panels.png"))
            panels->DrawInto(g, juce::Rectangle<float>(float(layout.panelX), float(top), float(panels->Width()),
                                                       float(bottom - top)));
    }
}

void LinkedOutputsView::handleAsyncUpdate()
{
    Arrange();
    repaint();
}

void LinkedOutputsView::Arrange()
{
    const auto groups = Groups();
    for (int g = 0; g < kMaxGroups; ++g)
    {
        GroupKnob& knob = *knobs[size_t(g)];
        // A knob without a group, or whose first output has no delay parameter, also drops its
        // parameters, so it keeps no hold on an earlier group.
        if (g >= int(groups.size()) || delay[size_t(groups[size_t(g)].front())] == nullptr)
        {
            knob.setVisible(false);
            knob.SetParam(nullptr);
            knob.others.clear();
            continue;
        }
        const std::vector<int>& group = groups[size_t(g)];
        XMessage m;
        m.AddString("imagename", ("OutputDelay\\link" + std::to_string(group.size()) + "Knobs.png").c_str());
        knob.Configure(m);
        knob.setBounds(layout.trackX, layout.firstRowY + layout.rowPitch * group.front(), layout.trackWidth,
                       layout.rowHeight);
        XParam* first = delay[size_t(group.front())];
        knob.others.clear();
        for (size_t i = 1; i < group.size(); ++i)
            if (XParam* other = delay[size_t(group[i])])
                knob.others.push_back(other);
        knob.SetParam(first);
        // Spreads the whole step range over the travel: 1001 steps over a travel of 200 give 5
        // steps per unit. Travel() is read after the picture and bounds are set.
        knob.SetParamDelta(float(first->GetNumSteps() - 1) / float(knob.Travel()));
        knob.setVisible(true);
        knob.toFront(false);
    }
}

XStatus LinkedOutputsView::GroupKnob::Invoke(const XMessage* message)
{
    // The knob stands for the whole group: every output takes the first one's delay, through
    // the edit path, so each goes to the unit.
    if (XParam* first = Param())
    {
        const double value = first->GetValue();
        for (XParam* other : others)
            if (other->GetValue() != value)
                other->SetValue(value, true);
    }
    return XSlider::Invoke(message);
}

void LinkedOutputsView::DeliverParamChange(int32_t code, XParam* param, int32_t)
{
    if (code == PN_DESTROYED)
    {
        // Forgets a dying link parameter before the scheduled update can read it; Groups() then
        // skips that output, or returns nothing if one of the two switches below is gone.
        for (XParam*& p : linked)
            if (p == param)
                p = nullptr;
        if (param == connect)
            connect = nullptr;
        if (param == linkingEnabled)
            linkingEnabled = nullptr;
    }
    triggerAsyncUpdate(); // any thread; the knobs move and the frames repaint on the GUI thread
}
