#pragma once
// The six live outputs ("Output1" ... "Output6") and their compare copies, built from the output table.
// Built on the main thread at start-up; the lists are only read afterwards.

#include "params/XParamGroup.h"

/** A live output; its index in the output list is its channel index. */
class ChannelOutput : public XABGroup
{
public:
    explicit ChannelOutput(const XString& name);
    ~ChannelOutput() override;

    const XString& GetChannelName() const { return channelName; }

private:
    XString channelName;
};

/** The compare copy of live output index. */
class CompareChannelOutput : public XABGroup
{
public:
    CompareChannelOutput(int index, const XString& name);
    ~CompareChannelOutput() override;
};

/** Live output i (0 ... 5) or null. */
ChannelOutput* GetOutputChannel(int i);
/** Compare output i or null. */
CompareChannelOutput* GetCompareOutputChannel(int i);
int GetOutputChannelCount();
int GetCompareOutputChannelCount();

/** As CopyInputCompare; the label travels as text, and the compare side's change times are left alone. */
void CopyOutputCompare(int i, bool toLive);

namespace qx {

/** The live output named "Output<number>", or null. */
ChannelOutput* FindOutputByNumber(int number);
/** Parameter id (OutputId::...) of live output "Output<number>", or null. */
XParam* FindOutputParam(int number, int32_t id);

/** Output number 1 ... 6 read from a parameter path "Output<N>\...", 0 for any other path. */
int OutputNumberFromPath(const XString& path);

/** Ids the output hooks use. */
constexpr int32_t kOutMeterId = 0;
constexpr int32_t kOutLinkedChannelId = 11;
constexpr int32_t kOutMuteId = 45;
constexpr int32_t kOutGainReductionId = 46;
constexpr int32_t kOutThresholdId = 47;
constexpr int32_t kOutLimitBypassId = 49;
constexpr int32_t kOutAmpIndexId = 50;
constexpr int32_t kOutGuiMeterId = 574;

} // namespace qx
