#pragma once
// Texts that come from outside (the unit, folder names, preset files) made safe to show: turned
// into UTF-8 with every control character written as an escape ("\x1b"), so that nothing a unit
// or a file says can move a terminal's cursor, clear its screen or cut a line short.

#include "runtime/XTypes.h"

#include <string>

namespace qx {

/** The unit's Latin-1 text as code points. */
std::u32string DecodeLatin1(const XString& text);

/** A text that is mostly UTF-8 as code points: every well-formed UTF-8 sequence gives its
    character, every other byte (Latin-1 text, stray bytes, encoded surrogates) is taken as the
    Latin-1 character of that byte. */
std::u32string DecodeLenient(const XString& text);

/** True for the C0 controls, DEL and the C1 controls (U+0080 ... U+009F). */
bool IsControlCharacter(char32_t c);

/** UTF-8 of the code points; control characters as "\xNN" (C0, DEL, C1), surrogates and values
    beyond Unicode as U+FFFD. */
XString EscapeControls(const std::u32string& text);

/** The unit's Latin-1 text (preset names, its identity state) ready to print. */
inline XString PrintableLatin1(const XString& text) { return EscapeControls(DecodeLatin1(text)); }

/** Any other outside text (folder names, paths, texts from files) ready to print. */
inline XString PrintableText(const XString& text) { return EscapeControls(DecodeLenient(text)); }

/** Text from a file that should be UTF-8, made well-formed UTF-8 for the GUI library (which
    misreads malformed sequences): returned as it is when it already is; otherwise every byte
    outside a well-formed sequence becomes its Latin-1 character (older files were written in
    Latin-1). Control characters are kept. */
XString WellFormedUtf8(const XString& text);

/** The unit's Latin-1 text as UTF-8, control characters kept as they are. */
XString Latin1ToUtf8(const XString& text);

} // namespace qx
