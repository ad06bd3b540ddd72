#pragma once
// The text form of the preferences file: CR LF lines in the sections "[VERSION]=2",
// "[PARAMS]" and "[OTHER]", each entry written as "name"=value. Rendering and reading.

#include "documents/PosixNames.h"
#include "documents/CustomPrefNode.h"
#include "runtime/XTypes.h"

class XParam;

namespace qx {
constexpr int32_t kPrefFormatVersion = 2;

XString RenderPrefVersionSection();
/** The entry line of one parameter, or empty when its type and value kind write none. */
XString RenderPrefParamLine(XParam& param);
/** The entry line of one custom value, or empty for an unknown kind. */
XString RenderCustomPrefLine(const CustomPrefNode& node);

/** One "name"=value entry as read back; quoted values lose their quotes. */
struct PrefEntry
{
    XString name;
    XString value;
    bool quoted = false;
};

struct PrefFileContents
{
    int32_t version = -1;
    XList<PrefEntry> params;
    XList<CustomPrefNode> custom;
};

/**
 * Reads the three sections back. Lines that do not have one of the written forms, and entries
 * outside a known section, are skipped. Custom values get the kind their text form shows.
 */
PrefFileContents ParsePrefText(const XString& text);

/** Whole-text number readers: false for anything else (blanks, units, NaN, overflow). */
bool ParsePrefInteger(const XString& text, int64_t& value);
bool ParsePrefDecimal(const XString& text, double& value);
} // namespace qx
