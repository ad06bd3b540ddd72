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

ParamTree::Regions::~Regions() { RegionsManager::Instance().Clear(); }

ParamTree::ParamTree()
{
    QX_ASSERT_THREAD(Gui);
    m_inputs.push_back(std::make_unique<ChannelInput>("InputA"));
    m_inputs.push_back(std::make_unique<ChannelInput>("InputB"));
    for (int i = 1; i <= kOutputCount; ++i)
        m_outputs.push_back(std::make_unique<ChannelOutput>("Output" + std::to_string(i)));
    for (int i = 0; i < kInputCount; ++i)
        m_compareInputs.push_back(
            std::make_unique<CompareChannelInput>(i, "CompreInputChannel" + std::to_string(i + 1)));
    for (int i = 0; i < kOutputCount; ++i)
        m_compareOutputs.push_back(
            std::make_unique<CompareChannelOutput>(i, "CompreOutputChannel" + std::to_string(i + 1)));
    m_globals = std::make_unique<GlobalParamGroups>();
    m_regions = std::make_unique<Regions>();

    XParam* ab = m_globals->App().FindParam(AppId::ToolbarAB);
    for (auto& g : m_inputs)
        g->SetABSelector(ab);
    for (auto& g : m_outputs)
        g->SetABSelector(ab);
}

ParamTree::~ParamTree() = default;

XList<XParamGroup*> ParamTree::ChannelGroups() const
{
    XList<XParamGroup*> groups;
    for (const auto& g : m_inputs)
        groups.push_back(g.get());
    for (const auto& g : m_outputs)
        groups.push_back(g.get());
    return groups;
}

XList<XParamGroup*> ParamTree::DocumentGroups() const
{
    XList<XParamGroup*> groups = ChannelGroups();
    groups.push_back(&m_globals->Preset());
    return groups;
}

} // namespace qx
