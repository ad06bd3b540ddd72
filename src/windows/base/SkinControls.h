#pragma once
// Small builders for the editor windows' skinned pieces: a two-picture button and a stack of
// pictures, each sized by its first picture and added to a parent view; the tabs' caption look.

#include "runtime/XTypes.h"

#include <initializer_list>

class XButton;
class XPict;
class XView;

namespace qx::win {
/** A button showing `first` at value 0 and `second` (if any) at value 1, at (x, y). */
XButton* AddImageButton(XView& parent, const char* name, const XString& first, const XString& second, int x, int y);
/** Gives a window's tab its caption look: light centred text in the dialog label font. */
void StyleTabCaption(XButton& tab);
/** A picture that never takes the mouse; image index 0 shown first. */
XPict* AddPicture(XView& parent, const char* name, std::initializer_list<XString> images, int x, int y);
} // namespace qx::win
