#pragma once
// The "Compare Mode" text laid over a flag window while the editor shows the compare setting
// ("QX1\lockUIForEditCompare" reads 0), so that nothing under it is edited meanwhile.

class XText;
class XView;

namespace qx::fp {
/** Adds the text to `content`, covering `width` x `height` from (1, 1), and returns it. */
XText* AddCompareModeText(XView& content, int width, int height);
} // namespace qx::fp
