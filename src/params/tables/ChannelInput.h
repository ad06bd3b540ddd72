#pragma once
// The two live inputs ("InputA", "InputB") and their compare copies, built from the input table.
// Built on the main thread at start-up; the lists are only read afterwards.

#include "params/XParamGroup.h"

/** A live input: every input parameter registered under its name, graphic band switches tied to the mask. */
class ChannelInput : public XABGroup
{
public:
    explicit ChannelInput(const XString& name);
    ~ChannelInput() override;
};

/** The compare copy of live input index: same descriptors (band numbers included), own values. */
class CompareChannelInput : public XABGroup
{
public:
    CompareChannelInput(int index, const XString& name);
    ~CompareChannelInput() override;
};

/** Live input i (0 = first built) or null. */
ChannelInput* GetInputChannel(int i);
/** Compare input i or null. */
CompareChannelInput* GetCompareInputChannel(int i);
int GetInputChannelCount();
int GetCompareInputChannelCount();

/** Copies every value and flag word between live input i and compare input i, silently on the live side. */
void CopyInputCompare(int i, bool toLive);

namespace qx {

/** The live input with exactly that name ("InputA", "InputB"), or null. */
ChannelInput* FindInputChannel(const char* name);

/** Id of the graphic band switch of band n (0 ... 30) and of the two masks. */
constexpr int32_t kGeqBandSwitchId0 = -65536;
constexpr int32_t kGeqBandBypassId = 93;
constexpr int32_t kGeqBandBypassFlagId = -65505;

} // namespace qx
