#pragma once
// The application's parameter groups as start-up builds them, with the preset document over
// the nine saved groups and hosts that record what the document asks of the application.

#include "documents/IParamDocHost.h"
#include "documents/XParamDoc.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "params/ParamHost.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/GlobalParamGroups.h"

class RecordingDocHost : public IParamDocHost
{
public:
    void SetMainWindowTitle(const XString& t) override { title = t; }
    void PrepareNewPreset() override { calls.push_back("prepare"); }
    void ChannelsReset() override { calls.push_back("channelsReset"); }
    void HoldOffDeviceLink() override { calls.push_back("holdOff"); }
    void ResumeDeviceLink() override { calls.push_back("resume"); }
    void ScheduleUnitUpdate(uint32_t delayMs) override { calls.push_back("update " + std::to_string(delayMs)); }
    void DocumentParamChanged(XParam* p) override { changed.push_back(p); }

    XString title;
    std::vector<std::string> calls;
    std::vector<XParam*> changed;
};

/** Marks the preset document modified the way the application does for its current document. */
class DocumentParamHost : public IParamHost
{
public:
    void MarkDocumentModified() override
    {
        if (doc != nullptr)
            doc->SetModified(true);
    }
    XDocument* doc = nullptr;
};

/**
 * The groups the application builds at start-up, built once for the whole test program: the
 * application keeps them for its whole run too, and channel groups cannot be torn down in any
 * order (their parameters watch each other).
 */
struct ParamWorld
{
    ParamWorld()
    {
        SetParamHost(&paramHost);
        globals = std::make_unique<qx::GlobalParamGroups>();
        inputs.push_back(std::make_unique<ChannelInput>("InputA"));
        inputs.push_back(std::make_unique<ChannelInput>("InputB"));
        for (int i = 1; i <= 6; ++i)
            outputs.push_back(std::make_unique<ChannelOutput>("Output" + std::to_string(i)));
        XParam* ab = FindParam("QX1\\ToolbarAB");
        for (auto& g : inputs)
            g->SetABSelector(ab);
        for (auto& g : outputs)
            g->SetABSelector(ab);
    }

    /** Every value back to its default and every front-panel and link bit cleared. */
    void Restore()
    {
        for (XParamGroup* g : Groups())
        {
            g->ResetParams(4);
            for (int32_t i = 0; i < g->GetParamCount(); ++i)
                if (XParam* p = g->GetParamAt(i))
                    p->SetFlags(p->GetFlags() & ~0x1C0u);
        }
        globals->App().ResetParams(4);
        for (auto& g : inputs)
            g->ResetMemories();
        for (auto& g : outputs)
            g->ResetMemories();
    }

    std::vector<XParamGroup*> Groups()
    {
        std::vector<XParamGroup*> groups;
        for (auto& g : inputs)
            groups.push_back(g.get());
        for (auto& g : outputs)
            groups.push_back(g.get());
        groups.push_back(&globals->Preset());
        return groups;
    }

    static ParamWorld& Get()
    {
        static ParamWorld* world = new ParamWorld; // never destroyed, like the application's groups
        return *world;
    }

    DocumentParamHost paramHost;
    std::unique_ptr<qx::GlobalParamGroups> globals;
    std::vector<std::unique_ptr<ChannelInput>> inputs;
    std::vector<std::unique_ptr<ChannelOutput>> outputs;
};

class PresetFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ParamWorld& world = ParamWorld::Get();
        world.Restore();
        inputs = {world.inputs[0].get(), world.inputs[1].get()};
        doc = std::make_unique<XParamDoc>();
        doc->SetHost(&docHost);
        world.paramHost.doc = doc.get();
        for (XParamGroup* g : world.Groups())
            doc->AddGroup(g);
        // Subscribing notifies at once and so marks the document; start-up clears that.
        Param("QX1\\documentDirty")->SetValue(0, true);
        doc->SetModified(false);
        docHost.changed.clear();
    }

    void TearDown() override
    {
        ParamWorld::Get().paramHost.doc = nullptr;
        doc.reset();
    }

    static XParam* Param(const char* path)
    {
        XParam* p = FindParam("%s", path);
        EXPECT_NE(p, nullptr) << path;
        return p;
    }

    std::vector<XParamGroup*> SavedGroups() const
    {
        std::vector<XParamGroup*> groups;
        for (XParamGroup* g : doc->GetGroups())
            groups.push_back(g);
        return groups;
    }

    RecordingDocHost docHost;
    std::vector<XABGroup*> inputs;
    std::unique_ptr<XParamDoc> doc;
};
