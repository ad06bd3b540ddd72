/*
 * Builds the channel groups, their compare copies, the global groups and the regions, then gives
 * every live channel the A/B selector parameter. The selector is looked up in the global groups,
 * so it can be handed out only after they exist. The group lists return plain pointers that the
 * tree still owns.
 */
#include "params/ParamTree.h"

#include "params/linking/RegionsManager.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"
#include "runtime/ThreadCheck.h"

#include <string>

namespace qx {

ParamTree::Regions::Regions() { BuildRegions(); }

// Regions is the tree's last member and so goes first, which clears the manager while the channels
// still exist.
ParamTree::Regions::~Regions() { RegionsManager::Instance().Clear(); }

ParamTree::ParamTree()
{
    QX_ASSERT_THREAD(Gui);
    inputs_.push_back(std::make_unique<ChannelInput>("InputA"));
    inputs_.push_back(std::make_unique<ChannelInput>("InputB"));
    for (int i = 1; i <= kOutputCount; ++i)
        outputs_.push_back(std::make_unique<ChannelOutput>("Output" + std::to_string(i)));
    for (int i = 0; i < kInputCount; ++i)
        compareInputs.push_back(std::make_unique<CompareChannelInput>(i, "CompreInputChannel" + std::to_string(i + 1)));
    for (int i = 0; i < kOutputCount; ++i)
        compareOutputs.push_back(
            std::make_unique<CompareChannelOutput>(i, "CompreOutputChannel" + std::to_string(i + 1)));
    globals = std::make_unique<GlobalParamGroups>();
    regions_ = std::make_unique<Regions>();

    XParam* ab = globals->App().FindParam(AppId::ToolbarAB);
    for (auto& g : inputs_)
        g->SetABSelector(ab);
    for (auto& g : outputs_)
        g->SetABSelector(ab);
}

// Defined here because deleting through the unique_ptr members needs the complete types, which the
// header only declares.
ParamTree::~ParamTree() = default;

XList<XParamGroup*> ParamTree::ChannelGroups() const
{
    XList<XParamGroup*> groups;
    for (const auto& g : inputs_)
        groups.push_back(g.get());
    for (const auto& g : outputs_)
        groups.push_back(g.get());
    return groups;
}

XList<XParamGroup*> ParamTree::DocumentGroups() const
{
    XList<XParamGroup*> groups = ChannelGroups();
    groups.push_back(&globals->Preset());
    return groups;
}

} // namespace qx
