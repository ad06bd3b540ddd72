#pragma once
// The three questions every link-copy hook asks before copying an edit to a partner channel.

namespace qx {

/** "dca\shift" when registered (non-zero = held), else the keyboard's Shift key right now. */
bool IsShiftHeld();

/** False only when "QX1\enableChannelLinking" exists and is 0. */
bool ChannelLinkingOn();

/** The inputs follow each other: not in Full-Edit, and a configuration other than 2, 3 or 4. */
bool InputsLinkedNow();

} // namespace qx
