#pragma once
// Names of edit steps as the Edit menu shows them: the channel and the parameter the user
// touched ("Output 3 Gain", "Input A Band 3 Freq", "Configuration").

#include "runtime/XTypes.h"

class XParam;

namespace qx {
/** "Input A", "Output 3" for a channel group name; empty for the global groups. */
XString ChannelTitle(const XString& groupName);
/** The parameter's own words ("outputGain" -> "Gain", "band3Freq" -> "Band 3 Freq"). */
XString ParamTitle(const XString& descriptorName);
/** Channel title and parameter title of a registered parameter. */
XString StepNameFor(XParam* param);
} // namespace qx
