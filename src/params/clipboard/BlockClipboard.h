#pragma once
// The block clipboard of the system overview: nine slots, one per kind of block, each holding
// the channel a block was copied from. Only one block is pastable at a time. GUI thread.

#include <cstdint>

namespace qx {

constexpr int kClipboardSlots = 9;

/** Slots of the block clipboard. */
enum ClipboardSlot : int32_t
{
    kSlotRouting = 0,
    kSlotCrossover = 1,
    kSlotOutputEq = 2,
    kSlotOutputDelay = 3,
    kSlotLimiter = 4,
    kSlotOutputChannel = 5,
    kSlotInputPeq = 6,
    kSlotInputGeq = 7,
    kSlotInputDelay = 8,
};

/** Entry of a slot: the copied channel index + 1; 0 or below means empty (also outside 0 ... 8). */
int32_t ClipboardEntry(int32_t slot);
/** Makes slot hold channel (every other slot empty); ignored outside 0 ... 8. */
void ClipboardHold(int32_t slot, int32_t channel);
/** Empties every slot. */
void ClipboardClear();

/** What a block is made of: its region flag mask and whether it is a block of an input. */
struct ClipboardBlock
{
    const char* copyName; // command name format, %d = 0-based channel index
    const char* copyLabel;
    const char* pasteName;
    const char* pasteLabel;
    const char* menuGroup;
    uint32_t mask;
    bool input;
};

/** The block of slot 0 ... 8, or null. */
const ClipboardBlock* FindClipboardBlock(int32_t slot);

} // namespace qx
