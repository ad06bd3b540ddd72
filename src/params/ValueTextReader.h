#pragma once
// Reading what a user types into a value field: a number, perhaps with a unit word ("-12 dB",
// "1.2k", "10 ms"), or one of the parameter's own value texts ("OFF", "-oo dB", "PEQ").
// The program path (SetText, SetValueFromText) keeps its strict number rules; this reader is
// for texts typed by a person.

#include "runtime/XTypes.h"

class XParam;

namespace qx {
/** A typed text split into its number and the unit word after it ("1.2 kHz" -> 1.2, "kHz").
    Leading and trailing blanks are ignored; the unit is empty for a bare number. False when
    the text does not start with a number (optional sign, digits, at most one '.'). */
bool SplitNumberAndUnit(const char* text, double* number, XString* unit);

/** The value a typed text stands for on param, in the parameter's own unit, not yet limited
    to its range. A table's text reader, when the parameter has one, decides; otherwise:
    a bare number (a percentage divided by 100); one of the parameter's value texts, compared
    without case; a number with a unit word the parameter's kind understands (levels "dB",
    frequencies "Hz", "kHz", "k", times "ms", "s", "us", percentages "%", or the unit word of
    the parameter's own texts); "-oo" or "-inf" on a level. False when it reads none of these. */
bool ReadTypedValue(XParam* param, const char* text, double* value);

/** Enters a typed text into param through the edit path: numeric parameters by
    ReadTypedValue and SetValue, text parameters by SetValueFromText. read tells whether the
    text could be read at all (a refusal by the parameter's hooks, or the value it already
    has, reads but changes nothing). True when the value changed. */
bool EnterTypedText(XParam* param, const char* text, bool* read = nullptr);
} // namespace qx
