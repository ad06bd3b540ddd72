#include "windows/inputgeq/GEQFlatRun.h"

#include "device/dispatch/DeviceCommWatcher.h"
#include "device/dispatch/WireIds.h"
#include "device/sync/DeviceLink.h"
#include "params/XParam.h"
#include "windows/base/WindowLink.h"

GEQFlatRun::GEQFlatRun(XParam* const* g, XParam* const* o, int in, bool both) : input(in == 1 ? 1 : 0), linked(both)
{
    for (int m = 0; m < kBands; ++m)
    {
        gains[m] = g != nullptr ? g[m] : nullptr;
        others[m] = o != nullptr ? o[m] : nullptr;
    }
}

GEQFlatRun::~GEQFlatRun()
{
    onEnd = nullptr; // the owner is going away: nobody to tell
    if (running)
        Finish(End::Cancelled);
}

int32_t GEQFlatRun::WireId(int c, int32_t id) { return qx::wire::kInputBase + qx::wire::kInputStride * c + id; }

void GEQFlatRun::Start(std::function<void(End)> whenEnded)
{
    // A Start during a run is ignored and its callback dropped; the first run keeps its own.
    if (running)
        return;
    onEnd = std::move(whenEnded);
    band = 0;
    stage = Stage::Set;
    link = qx::win::DeviceLinkUp() ? qx::win::CurrentDeviceLink() : nullptr;
    running = true;
    if (link == nullptr)
    {
        // Nothing to pace: the unit hears of the values when it connects.
        for (XParam* g : gains)
            if (g != nullptr && g->GetValue() != 0.0)
                g->SetValue(0.0, true);
        band = kBands;
        // Here the callback runs before Start returns.
        Finish(End::Done);
        return;
    }
    wasReady = link->watcher().isReady();
    link->watcher().setReady(false);
    heldReady = true;
    timerCallback(); // the first band at once
}

void GEQFlatRun::Cancel()
{
    if (!running)
        return;
    // A band set but not (fully) sent yet: the unit must still hear of it.
    if (stage != Stage::Set && LinkStillUp())
    {
        // In SendFirst nothing is out yet; in SendSecond input A has gone and only B is left. In
        // Set, band has already moved on, so nothing is pending.
        if (stage == Stage::SendFirst)
            Send(linked ? 0 : input);
        if (linked)
            Send(1);
    }
    Finish(End::Cancelled);
}

bool GEQFlatRun::LinkStillUp() const
{
    // The stored link is compared with the current one before it is used, so a replaced link is
    // not called.
    return link != nullptr && qx::win::CurrentDeviceLink() == link && link->linkUp();
}

void GEQFlatRun::Send(int c)
{
    // gains belongs to the selected input, not to A: linked with input 1, Send(0) takes
    // others[band] and Send(1) takes gains[band].
    XParam* p = c == input ? gains[band] : others[band];
    if (p != nullptr)
        link->watcher().sendParam(p, WireId(c, p->GetId()));
}

void GEQFlatRun::timerCallback()
{
    // JUCE timers repeat, so each step stops the timer and sets its own pause. Both modes wait 85
    // ms a band (5 + 40 + 40 or 5 + 80), about 2.6 s for 31 bands.
    stopTimer();
    if (!running)
        return;
    switch (stage)
    {
    case Stage::Set:
        // Reached after the pause that follows the last send, so the ready flag stays held through
        // that pause too.
        if (band >= kBands)
        {
            Finish(End::Done);
            return;
        }
        if (!LinkStillUp())
        {
            Finish(End::LinkLost);
            return;
        }
        if (XParam* g = gains[band]; g != nullptr)
            g->SetValue(0.0, true); // the edit path: a linked input follows
        if (linked)
            if (XParam* o = others[band]; o != nullptr && o->GetValue() != 0.0)
                o->SetValueRaw(0.0, true);
        stage = Stage::SendFirst;
        startTimer(kSetPauseMs);
        return;
    case Stage::SendFirst:
        if (!LinkStillUp())
        {
            Finish(End::LinkLost);
            return;
        }
        Send(linked ? 0 : input);
        if (linked)
        {
            stage = Stage::SendSecond;
            startTimer(kLinkedSendPauseMs);
        }
        else
        {
            stage = Stage::Set;
            ++band;
            startTimer(kSingleSendPauseMs);
        }
        return;
    case Stage::SendSecond:
        if (!LinkStillUp())
        {
            Finish(End::LinkLost);
            return;
        }
        Send(1);
        stage = Stage::Set;
        ++band;
        startTimer(kLinkedSendPauseMs);
        return;
    }
}

void GEQFlatRun::Finish(End how)
{
    stopTimer();
    running = false;
    stage = Stage::Set;
    // The watcher belongs to the link: give the flag back only to the link still in use.
    if (heldReady && qx::win::CurrentDeviceLink() == link && link != nullptr)
        link->watcher().setReady(wasReady);
    heldReady = false;
    if (how == End::LinkLost)
    {
        // The gains are the editor's own: only their paced sending needed the unit. The rest
        // are set at once; the idle pass sends them when the unit is back, or the
        // synchronisation the user then chooses does.
        for (int m = band; m < kBands; ++m)
        {
            if (XParam* g = gains[m]; g != nullptr && g->GetValue() != 0.0)
                g->SetValue(0.0, true);
            if (linked)
                if (XParam* o = others[m]; o != nullptr && o->GetValue() != 0.0)
                    o->SetValueRaw(0.0, true);
        }
        band = kBands;
    }
    if (auto tell = std::move(onEnd))
    {
        onEnd = nullptr;
        tell(how);
    }
}
