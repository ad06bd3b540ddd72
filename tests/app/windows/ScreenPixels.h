#pragma once
// The pixels the X display shows, read back from its root window (kept apart from the
// library's headers, whose names the X headers would clash with).

#include <cstdint>
#include <vector>

namespace editortest {
/** Row by row, 0xRRGGBB; empty when the display cannot be read. */
std::vector<uint32_t> ScreenPixels(int x, int y, int width, int height);
/** The pointer moved to a point of the screen, and a left click there, sent as the X
    server's own input (XTest). */
bool MovePointer(int x, int y);
bool ClickScreen(int x, int y);
} // namespace editortest
