#pragma once
// Turns what the user typed for `set` into a parameter value: a number in the parameter's own
// unit ("-7.5", "1000"), a number with the unit its text shows ("-7.5 dB", "1.2 kHz"), or one of
// the parameter's own value texts ("Input B", "Linkw 24 dB", "-oo dB").

#include "runtime/XTypes.h"

class XParam;

namespace qx::ctl {

/** The value for `text`; CommandError naming the parameter's range or texts when none fits. */
double ValueFromInput(XParam& param, const XString& text);

/** Sets the parameter through the edit path, as a user's edit in the editor would (linked
    channels follow). Text parameters take the text itself. CommandError when refused. */
void ApplyInput(XParam& param, const XString& text);

} // namespace qx::ctl
