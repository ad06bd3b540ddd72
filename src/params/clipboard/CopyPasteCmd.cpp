/*
 * Builds and runs the copy and paste commands of the block clipboard. A copy stores only a channel
 * index in its slot, not values, so a paste reads the source channel as it stands at that moment,
 * including edits made after the copy. A paste first looks for a reason to refuse, then resolves
 * both channel groups, then copies the parameters its block mask selects inside one edit step. The
 * two factory functions take mask, names and labels from the clipboard block table and return null
 * for a bad slot or channel.
 */
#include "params/clipboard/CopyPasteCmd.h"

#include "params/ParamHost.h"

#include "params/XParamGroup.h"
#include "params/clipboard/BlockClipboard.h"
#include "params/history/EditRecorder.h"
#include "params/history/StepNames.h"
#include "params/linking/GroupCopy.h"
#include "params/linking/LinkRules.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"
#include "params/tables/ParamTablesHost.h"

#include <cstdio>

namespace {

constexpr int32_t kOutputGainId = 51;
constexpr int kInputChannels = 2;
constexpr int kOutputChannels = 6;
// Locked on the unit's front panel: the editor's own controls refuse such a parameter too.
constexpr uint32_t kLockedFlag = 0x80;

bool AppSwitchOn(int32_t id)
{
    // A switch whose parameter cannot be found counts as off, so it never blocks a paste.
    XParam* p = qx::FindAppParam(id);
    return p != nullptr && p->GetValue() >= 0.5;
}

XParamGroup* ChannelGroup(int32_t channel, bool input)
{
    if (input)
        return GetInputChannel(channel);
    return GetOutputChannel(channel);
}

XString Named(const char* format, int32_t channel)
{
    // A longer name is cut to 63 characters; format must take exactly one int.
    char name[64];
    std::snprintf(name, sizeof name, format, int(channel));
    return name;
}

bool ChannelInRange(const qx::ClipboardBlock& block, int32_t channel)
{
    return channel >= 0 && channel < (block.input ? kInputChannels : kOutputChannels);
}

} // namespace

CopyCmd::CopyCmd(const XString& commandName, int32_t channel, int32_t mask, const XString& label, int32_t slot,
                 bool input)
    : XCommand(commandName), channel_(channel), mask_(mask), label_(label), slot_(slot), input_(input ? 1 : 0)
{
}

void CopyCmd::Execute(XMessage*) { qx::ClipboardHold(slot_, channel_); }

PasteCmd::PasteCmd(const XString& commandName, int32_t channel, int32_t mask, const XString& label, int32_t slot,
                   bool input)
    : XCommand(commandName), channel_(channel), mask_(mask), label_(label), slot_(slot), input_(input ? 1 : 0)
{
}

// Locks are not checked here: a paste stays enabled under a lock, and Execute then shows the
// reason instead of pasting.
bool PasteCmd::IsEnabled(XMessage*) { return qx::ClipboardEntry(slot_) > 0; }

bool PasteCmd::InBlock(XParam* param, int32_t id) const
{
    // The output gain is matched by id, so it joins an output crossover paste even if its flags
    // miss the mask. RefusalReason uses the same test, so a locked gain refuses that paste too.
    const bool withGain = !IsInput() && slot_ == qx::kSlotCrossover;
    return (param->GetFlags() & static_cast<uint32_t>(mask_)) != 0 || (withGain && id == kOutputGainId);
}

XString PasteCmd::RefusalReason() const
{
    // Checks run in order and the first hit is reported. A target group that cannot be found gives
    // no reason here; Execute tests for it separately.
    const int32_t entry = qx::ClipboardEntry(slot_);
    if (entry <= 0)
        return "nothing has been copied";
    if (AppSwitchOn(qx::AppId::currentPresetLockMode))
        return "the current preset is locked";
    // Reads 0 while the unit plays its compare memory ("Compare Mode").
    if (XParam* compare = qx::FindAppParam(qx::AppId::lockUIForEditCompare);
        compare != nullptr && compare->GetValue() < 0.5)
        return "editing is locked while the compare settings are shown";
    if (XParamGroup* target = ChannelGroup(channel_, IsInput()))
        for (const ParamRec& entry : target->GetEntries())
            if (InBlock(entry.param, entry.id) && (entry.param->GetFlags() & kLockedFlag) != 0)
                return "the block is locked";
    return {};
}

void PasteCmd::Execute(XMessage*)
{
    const XString refused = RefusalReason();
    if (!refused.empty())
    {
        qx::GetParamTablesHost().SetStatusText((label_ + " - " + refused).c_str());
        return;
    }
    // Entries are channel index + 1, so entry 3 means channel 2, "Output 3". The refusal check has
    // already ruled out 0 and below.
    const int32_t from = qx::ClipboardEntry(slot_) - 1;
    XParamGroup* source = ChannelGroup(from, IsInput());
    XParamGroup* target = ChannelGroup(channel_, IsInput());
    if (source == nullptr || target == nullptr)
        return;
    // Only a whole output channel asks the host first. This comes before the edit step opens, so a
    // "no" leaves the parameters and the history untouched.
    if (slot_ == qx::kSlotOutputChannel &&
        !GetParamHost().BeforeBulkWrite("a paste over " + qx::ClipboardChannelName(channel_, IsInput())))
        return;

    {
        // One step of the edit history: "Paste Crossover block Output 3".
        qx::ScopedEditStep step(label_ + " " + qx::ChannelTitle(target->GetName()));
        // Linked channels must not follow the pasted values; linking is on again afterwards,
        // whatever it was before.
        qx::LinkingSuspension suspended(1.0);
        // At the end of this scope the suspension is destroyed before the step, so linking is
        // switched back on while the step is still held.
        qx::CopyGroupValues(*source, *target, [&](XParam* param, int32_t id) { return InBlock(param, id); });
    }
    const XString done = label_ + " - " + qx::ClipboardChannelName(from, IsInput()) + " to " +
                         qx::ClipboardChannelName(channel_, IsInput());
    qx::GetParamTablesHost().SetStatusText(done.c_str());
}

namespace qx {

std::unique_ptr<CopyCmd> MakeCopyCmd(int32_t slot, int32_t channel)
{
    const ClipboardBlock* block = FindClipboardBlock(slot);
    if (block == nullptr || !ChannelInRange(*block, channel))
        return nullptr;
    // The unsigned mask is carried as int32_t and cast back in InBlock, which keeps its bits.
    return std::make_unique<CopyCmd>(Named(block->copyName, channel), channel, int32_t(block->mask), block->copyLabel,
                                     slot, block->input);
}

std::unique_ptr<PasteCmd> MakePasteCmd(int32_t slot, int32_t channel)
{
    const ClipboardBlock* block = FindClipboardBlock(slot);
    if (block == nullptr || !ChannelInRange(*block, channel))
        return nullptr;
    return std::make_unique<PasteCmd>(Named(block->pasteName, channel), channel, int32_t(block->mask),
                                      block->pasteLabel, slot, block->input);
}

XString ClipboardChannelName(int32_t channel, bool input)
{
    // An input index other than 0 or 1 gives plain "Input".
    if (input)
        return channel == 0 ? "Input A" : channel == 1 ? "Input B" : "Input";
    return "Output " + std::to_string(channel + 1);
}

} // namespace qx
