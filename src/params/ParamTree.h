#pragma once
// The editor's whole parameter tree: both inputs, the six outputs, their compare copies, the
// application, preset, compare-preset and slave groups (window-state, session and unit-state
// rows included), and the front-panel regions, built in that order with every channel's A/B
// memories tied to "QX1\ToolbarAB". The members go in reverse order of building, which is the
// order the parts can safely be torn down in: whatever watches parameters (documents, windows,
// the device link) goes before the tree does. Parameters are registered process-wide, so a
// process holds at most one tree at a time. Built and destroyed on the main thread.

#include "params/XParamGroup.h"
#include "runtime/XTypes.h"

#include <memory>

class ChannelInput;
class ChannelOutput;
class CompareChannelInput;
class CompareChannelOutput;

namespace qx {

class GlobalParamGroups;

class ParamTree
{
public:
    static constexpr int kInputCount = 2;
    static constexpr int kOutputCount = 6;

    ParamTree();
    ~ParamTree();
    ParamTree(const ParamTree&) = delete;
    ParamTree& operator=(const ParamTree&) = delete;

    /** Live input 0 ("InputA") or 1 ("InputB"). */
    ChannelInput& Input(int index) { return *inputs_[size_t(index)]; }
    /** Live output 0 ("Output1") ... 5 ("Output6"). */
    ChannelOutput& Output(int index) { return *outputs_[size_t(index)]; }
    GlobalParamGroups& Globals() { return *globals; }

    /** The groups a preset file holds, in file order: the inputs, the outputs, the preset header. */
    XList<XParamGroup*> DocumentGroups() const;
    /** Every live channel group: the inputs, then the outputs. */
    XList<XParamGroup*> ChannelGroups() const;

private:
    /** Builds the front-panel regions over the channels and drops them again. */
    class Regions
    {
    public:
        Regions();
        ~Regions();
        Regions(const Regions&) = delete;
        Regions& operator=(const Regions&) = delete;
    };

    XList<std::unique_ptr<ChannelInput>> inputs_;
    XList<std::unique_ptr<ChannelOutput>> outputs_;
    XList<std::unique_ptr<CompareChannelInput>> compareInputs;
    XList<std::unique_ptr<CompareChannelOutput>> compareOutputs;
    std::unique_ptr<GlobalParamGroups> globals;
    std::unique_ptr<Regions> regions_;
};

} // namespace qx
