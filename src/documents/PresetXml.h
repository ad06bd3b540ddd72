#pragma once
// The XML form of a preset: one element per parameter group holding one "param" element per
// saved parameter.

#include "documents/PosixNames.h"
#include <juce_core/juce_core.h>

#include "runtime/XTypes.h"

class XParam;
class XParamGroup;

namespace qx {
/** Flag bits a preset file sets on the parameters it names: hidden, locked, input link. */
constexpr uint32_t kPresetFileFlagBits = 0x40 | 0x80 | 0x100;

/** Appends a "param" child for each entry that has a descriptor and is not transient. */
void WritePresetGroup(XParamGroup& group, juce::XmlElement& groupElement);

/** Applies the "param" children of a group element (ids the group lacks are skipped). */
void ReadPresetGroup(XParamGroup& group, const juce::XmlElement& groupElement);

/** Attribute readers: missing or unreadable attributes give the default. */
int64_t ReadIntegerAttribute(const juce::XmlElement& element, const char* name, int64_t def);
double ReadDecimalAttribute(const juce::XmlElement& element, const char* name, double def);

/** Text of ours as a JUCE string; bytes that are not UTF-8 are taken as Latin-1. */
juce::String ToJuceString(const XString& text);
} // namespace qx
