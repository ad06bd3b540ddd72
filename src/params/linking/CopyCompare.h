#pragma once
// The compare copies: the second full setting that listen mode switches to.

/** Copies every channel and the preset header between the live setting and its compare copy.
    toLive: compare -> live, silently (no notification, no change time). Otherwise live ->
    compare, notifying the compare side. Flags travel with the values. */
void CopyCompare(bool toLive);
