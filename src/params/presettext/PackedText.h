#pragma once
// The preset header's texts as the unit keeps them: four characters per 32-bit number, the
// first character in the lowest byte, padded with blanks to the text's fixed length. The unit
// shows printable ASCII only, and its numbers are positive 31-bit values, so a text is reduced
// to that character set before it is packed: control characters become blanks and every other
// character (accented letters, any other non-ASCII character, malformed UTF-8) becomes '?'.

#include "runtime/XTypes.h"

#include <cstdint>
#include <vector>

namespace qx {

/** One text of the preset header and the numbers that carry it to the unit (preset group ids). */
struct PackedTextField
{
    int32_t textId;      // the text parameter
    int32_t firstWordId; // the first of its numbers; the others follow with consecutive ids
    int32_t wordCount;
    int32_t length; // characters the unit keeps
};

/** Program name (19 characters in five numbers), author and revision (4 in one), date (8 in two). */
extern const PackedTextField kPackedTextFields[4];

/** The field of a text parameter id, or null. */
const PackedTextField* FindPackedTextByText(int32_t textId);
/** The field one of whose numbers has this id, or null. */
const PackedTextField* FindPackedTextByWord(int32_t wordId);

/** The text as the unit holds it: reduced to printable ASCII (see above), cut to length
    characters, trailing blanks removed. text is UTF-8. */
XString UnitText(const XString& text, int32_t length);

/** The numbers of a text: UnitText padded with blanks to length, four characters per number,
    the first in the lowest byte; bytes past length are zero (the program name's last number
    holds three characters and a zero byte). */
std::vector<uint32_t> PackText(const XString& text, int32_t length, int32_t wordCount);

/** The text held by numbers: zero bytes read as blanks, other bytes outside printable ASCII as
    '?'; at most length characters; trailing white space removed. */
XString UnpackText(const std::vector<uint32_t>& words, int32_t length);

} // namespace qx
