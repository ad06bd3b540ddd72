#pragma once
// Builds the editor's whole parameter tree (qx::ParamTree, as start-up does) with a scripted
// application host, and tears it down after each test.

#include "params/ParamHost.h"
#include "params/XParamGroup.h"
#include "params/ParamTree.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamTablesHost.h"
#include "runtime/XHandler.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qxtest {

/** Answers the application's questions the way a test wants. */
class ScriptedHost : public IParamHost
{
public:
    bool shift = false;
    bool confirmConfiguration = true;
    std::vector<int32_t> configurationQuestions;
    std::vector<std::pair<int32_t, bool>> windows;
    std::vector<bool> linkWindow;
    std::vector<int32_t> presetChanges;
    uint32_t now = 1000;
    bool quitting = false;

    uint32_t Now() override { return now; }
    bool IsShuttingDown() override { return quitting; }
    bool IsShiftKeyDown() override { return shift; }
    bool ConfirmConfigurationChange(int32_t config) override
    {
        configurationQuestions.push_back(config);
        return confirmConfiguration;
    }
    void ShowWindow(int32_t id, bool show) override { windows.emplace_back(id, show); }
    void ShowInputLinkWindow(bool show) override { linkWindow.push_back(show); }
    void CurrentPresetChanging(int32_t number) override { presetChanges.push_back(number); }
};

/** The unit's preset list as a test fills it. */
class ScriptedTablesHost : public qx::IParamTablesHost
{
public:
    std::map<int32_t, std::pair<XString, int32_t>> presets; // number -> name, flags
    bool confirmEditMode = true;

    bool GetPresetEntry(int32_t number, XString& name, int32_t& flags) override
    {
        auto it = presets.find(number);
        if (it == presets.end())
            return false;
        name = it->second.first;
        flags = it->second.second;
        return true;
    }
    bool ConfirmEditModeChange(int32_t) override { return confirmEditMode; }
};

/** Counts the notifications a parameter hands out. */
class CountingWatcher : public XHandler
{
public:
    std::vector<int32_t> codes;
    void ParamChanged(int32_t code, XParam*, int32_t) override { codes.push_back(code); }
};

class TableTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetParamHost(&host);
        qx::SetParamTablesHost(&tablesHost);
        tree = std::make_unique<qx::ParamTree>();
        for (int i = 0; i < qx::ParamTree::kInputCount; ++i)
            inputs.push_back(&tree->Input(i));
        for (int i = 0; i < qx::ParamTree::kOutputCount; ++i)
            outputs.push_back(&tree->Output(i));
    }

    void TearDown() override
    {
        inputs.clear();
        outputs.clear();
        tree.reset();
        qx::SetParamTablesHost(nullptr);
        SetParamHost(nullptr);
    }

    /** The parameter at a path; fails the test when it is missing. */
    static XParam* P(const char* format, ...)
    {
        char path[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(path, sizeof path, format, args);
        va_end(args);
        XParam* param = ::FindParam("%s", path);
        EXPECT_NE(param, nullptr) << path;
        return param;
    }

    /** An edit gesture as a control makes it: begin, set through the edit path, end. */
    static bool Edit(XParam* param, double value)
    {
        param->BeginEdit();
        const bool changed = param->SetValue(value, true);
        param->EndEdit();
        return changed;
    }

    static void LinkOutputs(int from, int to) { P("Output%d\\linkedChannel", from)->SetValueRaw(to, false); }

    ScriptedHost host;
    ScriptedTablesHost tablesHost;
    std::unique_ptr<qx::ParamTree> tree;
    std::vector<ChannelInput*> inputs; // the tree's live channels
    std::vector<ChannelOutput*> outputs;
};

} // namespace qxtest
