#pragma once
// The questions every link-copy hook asks before copying an edit to a partner channel.

class XParam;

namespace qx {

/** The value being set comes from the unit (or is a whole state copied in): it is applied with
    the parameter's change time switched off. It is stored as it comes and never copied or
    coupled to a partner, whose copy would count as a local change and go back to the unit: the
    unit links its own channels. */
bool IsValueFromUnit(const XParam* param);

/** "dca\shift" when registered (non-zero = held), else the keyboard's Shift key right now. */
bool IsShiftHeld();

/** False only when "QX1\enableChannelLinking" exists and is 0. */
bool ChannelLinkingOn();

/** The inputs follow each other: not in Full-Edit, and a configuration other than 2, 3 or 4. */
bool InputsLinkedNow();

} // namespace qx
