// Parameter and group registries: case-insensitive paths, inner nodes, taken paths.

#include "ParamTestSupport.h"

#include "params/XParamGroup.h"
#include "params/XRegistry.h"

using qxtest::MakeDesc;

namespace {
// Registers stack-built FloatParams under backslash-separated paths and checks what lookups,
// refusals and moves leave behind. The registry outlives each parameter, so the tests use separate
// roots (RegA, RegB, RegC) and rely on a parameter leaving the registry when it is destroyed.
class RegistryTest : public qxtest::ParamTest
{
protected:
    ParamDesc desc = MakeDesc(1, "HPFFreq", PT_FREQUENCY, 20, 20000, 20, 513);
};

TEST_F(RegistryTest, PathsIgnoreCaseAndInnerNodesFindNothing)
{
    FloatParam p(&desc);
    // The format and its argument combine to RegA\HPFFreq. This is an ASSERT because every later
    // check needs the registration.
    ASSERT_TRUE(p.Register("RegA\\%s", "HPFFreq"));
    EXPECT_EQ(p.GetPath(), "RegA\\HPFFreq");
    EXPECT_EQ(p.Name(), "RegA\\HPFFreq");

    const struct
    {
        const char* path;
        bool found;
    } cases[] = {
        {"RegA\\HPFFreq", true},   {"rega\\hpffreq", true},
        {"REGA\\HPFFREQ", true},   {"RegA\\HPFFreq\\x", true}, // a leaf ends the walk
        {"RegA", false},           {"RegA\\", false},
        {"RegA\\HPF", false},      {"", false},
        {"Other\\HPFFreq", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindParam(c.path) == &p, c.found) << c.path;
    EXPECT_EQ(FindParam(nullptr), nullptr);
    // Lookups format their path too: 'A' and "freq" give RegA\hpffreq, which matches without
    // regard to case.
    EXPECT_EQ(FindParam("Reg%c\\hpf%s", 'A', "freq"), &p);
}

TEST_F(RegistryTest, TakenPathsAndReRegistering)
{
    FloatParam first(&desc), second(&desc);
    ASSERT_TRUE(first.Register("RegB\\Gain"));
    // Differs from the taken path only in case. The refusal must leave second without a path and
    // first still in place.
    EXPECT_FALSE(second.Register("regb\\GAIN"));
    EXPECT_TRUE(second.GetPath().empty());
    EXPECT_EQ(FindParam("RegB\\Gain"), &first);

    EXPECT_FALSE(second.Register("RegB"));            // an inner node stands there
    EXPECT_FALSE(second.Register("RegB\\Gain\\Sub")); // a leaf stands in the way

    ASSERT_TRUE(first.Register("RegB\\Level")); // moving frees the old path
    EXPECT_EQ(FindParam("RegB\\Gain"), nullptr);
    EXPECT_EQ(FindParam("RegB\\Level"), &first);
    // The earlier refusals left nothing behind that would stop second from taking the freed path.
    EXPECT_TRUE(second.Register("RegB\\Gain"));
}

TEST_F(RegistryTest, RegisteredListFollowsRegistrations)
{
    // Counted relative to the start, so parameters registered elsewhere in the process do not
    // matter.
    const size_t before = GetRegisteredParams().size();
    {
        FloatParam p(&desc);
        ASSERT_TRUE(p.Register("RegC\\One"));
        EXPECT_EQ(GetRegisteredParams().size(), before + 1);
        EXPECT_EQ(GetRegisteredParams().back(), &p);
    }
    EXPECT_EQ(GetRegisteredParams().size(), before);
    // Emptied inner nodes go with their last leaf.
    EXPECT_EQ(GetParamRegistry().Find("regc"), nullptr);
}

// Stores the reported groups as plain pointers and does not own them.
struct CountingHost : qxtest::FakeHost
{
    void GroupRegistered(XParamGroup* group) override { registered.push_back(group); }
    std::vector<XParamGroup*> registered;
};

TEST_F(RegistryTest, GroupRegistry)
{
    CountingHost counting;
    SetParamHost(&counting);
    XParamGroup group("Output3");
    EXPECT_EQ(RegisterGroup(nullptr, "x"), X_FAILURE);
    EXPECT_EQ(RegisterGroup(&group, "Output%d", 3), X_OK);
    // Exactly one entry: the null group refused above was not reported.
    EXPECT_EQ(counting.registered, std::vector<XParamGroup*>{&group});
    EXPECT_EQ(FindGroup("output3"), &group);
    XParamGroup other("Output3");
    EXPECT_EQ(RegisterGroup(&other, "OUTPUT3"), X_FAILURE);
    // The fixture's host goes back before counting leaves scope, since TearDown runs only after
    // that.
    SetParamHost(&host);
}
} // namespace
