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
#include "params/ParamTree.h"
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
        tree = std::make_unique<qx::ParamTree>();
    }

    /** Every value back to its default and every front-panel and link bit cleared. */
    void Restore()
    {
        for (XParamGroup* g : tree->DocumentGroups())
        {
            g->ResetParams(4);
            for (int32_t i = 0; i < g->GetParamCount(); ++i)
                if (XParam* p = g->GetParamAt(i))
                    p->SetFlags(p->GetFlags() & ~0x1C0u);
        }
        tree->Globals().App().ResetParams(4);
        for (int i = 0; i < qx::ParamTree::kInputCount; ++i)
            tree->Input(i).ResetMemories();
        for (int i = 0; i < qx::ParamTree::kOutputCount; ++i)
            tree->Output(i).ResetMemories();
    }

    std::vector<XParamGroup*> Groups() { return tree->DocumentGroups(); }

    static ParamWorld& Get()
    {
        static ParamWorld* world = new ParamWorld; // never destroyed, like the application's groups
        return *world;
    }

    DocumentParamHost paramHost;
    std::unique_ptr<qx::ParamTree> tree;
};

class PresetFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ParamWorld& world = ParamWorld::Get();
        world.Restore();
        inputs = {&world.tree->Input(0), &world.tree->Input(1)};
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
