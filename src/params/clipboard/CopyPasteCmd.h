#pragma once
// Copy and paste of one block of a channel (a region of its parameters) to the same block of
// another channel of the same kind, through the block clipboard. GUI thread.

#include "runtime/commands/XCommand.h"

#include <cstdint>
#include <memory>

class XParam;

/** Remembers its channel in its clipboard slot (every other slot becomes empty). Always enabled. */
class CopyCmd : public XCommand
{
public:
    CopyCmd(const XString& commandName, int32_t channel, int32_t mask, const XString& label, int32_t slot, bool input);

    void Execute(XMessage* message) override;
    XString Label() const override { return label_; }

    int32_t Channel() const { return channel_; }
    int32_t Mask() const { return mask_; }
    int32_t Slot() const { return slot_; }
    bool IsInput() const { return input_ != 0; }

private:
    int32_t channel_;
    int32_t mask_;
    XString label_;
    int32_t slot_;
    uint8_t input_;
};

/** Copies the block held in its slot from the copied channel to its own channel, with channel
    linking off during the copy and on afterwards. The crossover block also carries the output
    gain. Enabled while its slot holds a channel. A paste the user could not make by hand is
    refused whole: while the current preset is locked, while the unit plays its compare memory,
    or when a parameter of the target block is locked; the status line says why, and what was
    pasted. */
class PasteCmd : public XCommand
{
public:
    PasteCmd(const XString& commandName, int32_t channel, int32_t mask, const XString& label, int32_t slot, bool input);

    void Execute(XMessage* message) override;
    bool IsEnabled(XMessage* message) override;
    XString Label() const override { return label_; }

    /** Why a paste cannot be made now (an empty slot, a lock), or empty when it can. */
    XString RefusalReason() const;

    int32_t Channel() const { return channel_; }
    int32_t Mask() const { return mask_; }
    int32_t Slot() const { return slot_; }
    bool IsInput() const { return input_ != 0; }

private:
    bool InBlock(XParam* param, int32_t id) const;

    int32_t channel_;
    int32_t mask_;
    XString label_;
    int32_t slot_;
    uint8_t input_;
};

namespace qx {

/** The copy and paste commands of clipboard slot 0 ... 8 for a 0-based channel, named and
    labelled as the system overview shows them; null for a slot or channel out of range. */
std::unique_ptr<CopyCmd> MakeCopyCmd(int32_t slot, int32_t channel);
std::unique_ptr<PasteCmd> MakePasteCmd(int32_t slot, int32_t channel);

/** "Input A", "Input B", "Output 1" ... as the status line names a channel. */
XString ClipboardChannelName(int32_t channel, bool input);

} // namespace qx
