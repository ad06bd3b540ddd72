#pragma once
// The whole parameter tree (as start-up builds it) plus a scripted linking host that records
// dialogs, refreshes and what would be sent to the unit.

#include "../tables/TableTreeFixture.h"

#include "params/clipboard/BlockClipboard.h"
#include "params/linking/Configuration.h"
#include "params/linking/EditModes.h"
#include "params/linking/LinkingHost.h"
#include "params/linking/RegionsManager.h"

namespace qxtest {

class ScriptedLinkingHost : public qx::ILinkingHost
{
public:
    int32_t answer = qx::kDialogYes;
    std::vector<const qx::ConfirmationDialog*> dialogs;
    int frontPanelRefreshes = 0;
    int accessRefreshes = 0;
    bool loading = false;
    bool swapping = false;
    std::vector<XString> sent;
    std::vector<uint32_t> stateRequests;

    int32_t AskConfirmation(const qx::ConfirmationDialog& dialog) override
    {
        dialogs.push_back(&dialog);
        return answer;
    }
    void PostFrontPanelRefresh() override { ++frontPanelRefreshes; }
    void RefreshFrontPanelAccess() override { ++accessRefreshes; }
    bool IsPresetLoading() override { return loading; }
    bool IsListenSwapInProgress() override { return swapping; }
    void SendToUnit(XParam* param) override { sent.push_back(param->GetPath()); }
    void RequestUnitStateAfter(uint32_t ms) override { stateRequests.push_back(ms); }
};

class LinkingTree : public TableTree
{
protected:
    void SetUp() override
    {
        TableTree::SetUp();
        // The tree comes with its regions; the region tests build them themselves.
        RegionsManager::Instance().Clear();
        qx::SetLinkingHost(&linkingHost);
    }

    void TearDown() override
    {
        RegionsManager::Instance().Clear();
        qx::ClipboardClear();
        qx::SetConfigChangeByUser(false);
        qx::SetEditModeChangeByUser(false);
        qx::SetLinkingHost(nullptr);
        TableTree::TearDown();
    }

    /** Makes config current the way the application does when the value arrives (no dialog). */
    static void UseConfiguration(int config)
    {
        P("preset\\CurrentConfig")->SetValueRaw(config, false);
        qx::ConfigurationChanged(config);
    }

    /** Gives every parameter of a group a value of its own (silently), different per seed. */
    static void Scramble(XParamGroup& group, int seed)
    {
        int k = 0;
        for (const ParamRec& entry : group.GetEntries())
        {
            ++k;
            if (entry.param == nullptr || entry.param->GetValueKind() != PVK_NUMERIC)
                continue;
            const double fraction = double((k * 37 + seed * 11) % 97) / 97.0;
            entry.param->SetNormalisedRaw(fraction, false);
        }
    }

    ScriptedLinkingHost linkingHost;
};

} // namespace qxtest
