// The whole parameter tree as start-up builds it, torn down in creation order and in reverse,
// with and without shutdown under way: derived values watch their sources inside a channel, the
// channels watch the A/B switch of the global groups, and handlers watch band switches.

#include "TableTreeFixture.h"

#include "params/ParamTree.h"
#include "params/linking/GeqFrontPanelMask.h"
#include "params/linking/RegionsManager.h"

#include <functional>

namespace {

// Each row is one run of the same build and teardown; the two flags are independent, and the four
// rows cover every combination.
struct TreeTeardownCase
{
    const char* name;
    bool reverse;
    // Reaches the host only after the tree is built, so construction runs as in normal operation
    // and only the deletions see IsShuttingDown() return true.
    bool quitting;
};

const TreeTeardownCase kTreeTeardownCases[] = {
    {"creation order", false, false},
    {"reverse order", true, false},
    {"creation order, shutting down", false, true},
    {"reverse order, shutting down", true, true},
};

class TreeTeardown : public ::testing::Test
{
protected:
    // The hosts are installed before a test creates its first parameter, and no tree is built here
    // because each test decides how its own is made.
    void SetUp() override
    {
        SetParamHost(&host);
        qx::SetParamTablesHost(&tablesHost);
    }
    // Runs before the fixture's members are destroyed, so the global host pointers are reset while
    // both hosts still exist.
    void TearDown() override
    {
        qx::SetParamTablesHost(nullptr);
        SetParamHost(nullptr);
    }

    /** Builds the parts of the tree one by one (A/B selector included), so that they can be
        torn down in an order qx::ParamTree would never use. */
    void Build()
    {
        pieces.clear();
        // Takes the object out of its unique_ptr and stores a deleter that remembers the concrete
        // type, which lets unrelated classes share one list. The raw pointer is captured because
        // std::function needs a copyable callable. Dropping the list deletes nothing; each deleter
        // has to be called, and only once.
        auto keep = [this](auto owned) {
            auto* raw = owned.release();
            pieces.push_back([raw] { delete raw; });
        };
        keep(std::make_unique<ChannelInput>("InputA"));
        keep(std::make_unique<ChannelInput>("InputB"));
        for (int i = 1; i <= 6; ++i)
            keep(std::make_unique<ChannelOutput>("Output" + std::to_string(i)));
        // The index passed to a compare channel counts from 0 while its name counts from 1, so
        // index 0 goes with "CompreInputChannel1".
        for (int i = 0; i < 2; ++i)
            keep(std::make_unique<CompareChannelInput>(i, "CompreInputChannel" + std::to_string(i + 1)));
        for (int i = 0; i < 6; ++i)
            keep(std::make_unique<CompareChannelOutput>(i, "CompreOutputChannel" + std::to_string(i + 1)));
        keep(std::make_unique<qx::GlobalParamGroups>());
        keep(std::make_unique<qx::GeqFrontPanelMask>());
        // The A/B switch can be looked up only once the global groups exist, so this step follows
        // their construction.
        XParam* ab = ::FindParam("QX1\\ToolbarAB");
        // A failed ASSERT leaves only Build(), which is why the caller checks HasFatalFailure()
        // before going on.
        ASSERT_NE(ab, nullptr);
        for (int i = 0; i < GetInputChannelCount(); ++i)
            GetInputChannel(i)->SetABSelector(ab);
        for (int i = 0; i < GetOutputChannelCount(); ++i)
            GetOutputChannel(i)->SetABSelector(ab);
    }

    qxtest::ScriptedHost host;
    qxtest::ScriptedTablesHost tablesHost;
    std::vector<std::function<void()>> pieces; // deleters, in creation order
};

TEST_F(TreeTeardown, GroupsGoInAnyOrder)
{
    for (const TreeTeardownCase& c : kTreeTeardownCases)
    {
        SCOPED_TRACE(c.name);
        // Taken before the build, so the final comparison also holds when parameters outside this
        // tree are registered.
        const size_t registeredBefore = GetRegisteredParams().size();
        Build();
        if (HasFatalFailure())
            return;
        // Values that derived parameters follow, so every subscription has been used once.
        ::FindParam("Output1\\outputMute")->SetValueRaw(1, true);
        ::FindParam("InputA\\GEQBandBypass")->SetValueRaw(5, true);
        ::FindParam("global\\Temp")->SetValueRaw(30, true);
        ::FindParam("QX1\\ToolbarAB")->SetValueRaw(1, true);

        host.quitting = c.quitting;
        // In creation order the channels go first and the global groups with the A/B switch later.
        // In reverse the switch is deleted while the channels that watch it are still alive, so
        // both sides of a subscription have to cope with the other one going first.
        if (c.reverse)
            for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
                (*it)();
        else
            for (auto& destroy : pieces)
                destroy();
        // The stored pointers are dangling now, so the deleters must not stay around for the next
        // case.
        pieces.clear();
        host.quitting = false;

        EXPECT_EQ(GetInputChannelCount(), 0);
        EXPECT_EQ(GetOutputChannelCount(), 0);
        EXPECT_EQ(GetCompareInputChannelCount(), 0);
        EXPECT_EQ(GetCompareOutputChannelCount(), 0);
        EXPECT_EQ(qx::GlobalParamGroups::Current(), nullptr);
        EXPECT_EQ(GetRegisteredParams().size(), registeredBefore);
    }
}

TEST_F(TreeTeardown, ParamTreeLeavesNothingBehind)
{
    // The second pass builds a new tree after the first was destroyed, so it also shows that a
    // tree can be created again in the same process.
    for (const bool quitting : {false, true})
    {
        SCOPED_TRACE(quitting ? "shutting down" : "running");
        const size_t registeredBefore = GetRegisteredParams().size();
        auto tree = std::make_unique<qx::ParamTree>();
        EXPECT_EQ(GetInputChannelCount(), 2);
        EXPECT_EQ(GetOutputChannelCount(), 6);
        EXPECT_EQ(GetCompareInputChannelCount(), 2);
        EXPECT_EQ(GetCompareOutputChannelCount(), 6);
        EXPECT_EQ(RegionsManager::Instance().GetRegionCount(), qx::kRegionCount);
        EXPECT_EQ(GetInputChannel(1)->GetABSelector(), ::FindParam("QX1\\ToolbarAB"));
        // The preset group has to be the last of the document groups; the address is compared, so
        // an equal copy would not pass.
        EXPECT_EQ(tree->DocumentGroups().back(), &tree->Globals().Preset());
        ::FindParam("Output1\\outputMute")->SetValueRaw(1, true);
        ::FindParam("QX1\\ToolbarAB")->SetValueRaw(1, true);

        host.quitting = quitting;
        tree.reset();
        host.quitting = false;

        EXPECT_EQ(GetInputChannelCount(), 0);
        EXPECT_EQ(GetCompareOutputChannelCount(), 0);
        // The regions manager is a singleton that outlives the tree, so it must have let go of its
        // regions and its switch group by itself.
        EXPECT_EQ(RegionsManager::Instance().GetRegionCount(), 0);
        EXPECT_EQ(RegionsManager::Instance().GetSwitchGroup(), nullptr);
        EXPECT_EQ(qx::GlobalParamGroups::Current(), nullptr);
        EXPECT_EQ(GetRegisteredParams().size(), registeredBefore);
    }
}

} // namespace
