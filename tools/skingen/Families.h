// One entry point per drawing family; main() runs them all into one SkinWriter.
#pragma once

#include "SkinWriter.h"

namespace skin {
void drawChrome(SkinWriter& out);      // title bars, window pieces, scroll bars, cursors
void drawToolbar(SkinWriter& out);     // main toolbar, status bar, desktop tile
void drawWidgets(SkinWriter& out);     // drop-downs, spin boxes, text fields, check boxes
void drawButtons(SkinWriter& out);     // bypass, mute, link, range, tabs, band headers
void drawMeters(SkinWriter& out);      // lamps, faders, tracks, speakers, colour blocks
void drawFrontPanel(SkinWriter& out);  // qx1DeviceBg.png and the Device pieces
void drawBackgrounds(SkinWriter& out); // every editor window's background
void writeDataFiles(SkinWriter& out);  // GlobalColors.dat, GlobalFonts.dat, dialogs
void drawDelaySkin(SkinWriter& out);   // the delay windows' backgrounds, speakers and tracks
} // namespace skin
