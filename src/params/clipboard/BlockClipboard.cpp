/*
 * Remembers which channel of which kind of block was last copied, and describes each kind in a
 * fixed table. It stores only the channel number, not the block's settings. Slot numbers index
 * both arrays, so the order of the table rows matters.
 */
#include "params/clipboard/BlockClipboard.h"

namespace qx {
namespace {

// 0 means nothing is held, -1 that another slot holds the copy, and a positive entry is the
// channel plus one.
int32_t g_slots[kClipboardSlots] = {};

const ClipboardBlock kBlocks[kClipboardSlots] = {
    {"CopyRouting%d", "Copy Routing block", "PasteRouting%d", "Paste Routing block", "OutputRoutingCopyPaste", 0x80000,
     false},
    {"CopyXOver%d", "Copy Crossover block", "PasteXOver%d", "Paste Crossover block", "XOverCopyPaste", 0x100000, false},
    {"CopyChanEQ%d", "Copy Output EQ block", "PasteChanEQ%d", "Paste Output EQ block", "OutputEQCopyPaste", 0x200000,
     false},
    {"CopyOutputDelay%d", "Copy Delay block", "PasteOutputDelay%d", "Paste Delay block", "OutputDelayCopyPaste",
     0x400000, false},
    {"CopyLimiter%d", "Copy Limiter block", "PasteLimiter%d", "Paste Limiter block", "LimiterCopyPaste", 0x800000,
     false},
    // The whole output channel: every output region.
    {"CopyChannel%d", "Copy Output channel", "PasteChannel%d", "Paste Output channel", "OutputChannelCopyPaste",
     0xF80000, false},
    {"CopyPEQ%d", "Copy Input PEQ block", "PastePEQ%d", "Paste Input PEQ block", "InputPEQCopyPaste", 0x10000, true},
    {"CopyGEQ%d", "Copy Input GEQ block", "PasteGEQ%d", "Paste Input GEQ block", "InputGEQCopyPaste", 0x20000, true},
    {"CopyInputDelay%d", "Copy Input Delay block", "PasteInputDelay%d", "Paste Input Delay block",
     "InputDelayCopyPaste", 0x40000, true},
};

} // namespace

// An out-of-range slot reads as empty.
int32_t ClipboardEntry(int32_t slot) { return slot >= 0 && slot < kClipboardSlots ? g_slots[slot] : 0; }

void ClipboardHold(int32_t slot, int32_t channel)
{
    if (slot < 0 || slot >= kClipboardSlots)
        return;
    for (int32_t& entry : g_slots)
        entry = -1;
    // Holding channel 3 in slot 2 stores 4 there and -1 elsewhere. The added one keeps channel 0
    // distinct from empty.
    g_slots[slot] = channel + 1;
}

void ClipboardClear()
{
    for (int32_t& entry : g_slots)
        entry = 0;
}

const ClipboardBlock* FindClipboardBlock(int32_t slot)
{
    return slot >= 0 && slot < kClipboardSlots ? &kBlocks[slot] : nullptr;
}

} // namespace qx
