/*
 * Checks when a change in one channel is carried over to its linked partner. The tests go from the
 * two yes-or-no rules, through single edits on outputs and inputs, to EnterStandardEdit, which
 * overwrites the second channel of every pair. Configuration, edit mode and the master switch
 * together decide what is linked, so tests first bring the tree to a known configuration. Shift is
 * a state of the host that lasts until it is reset, so it is released again after the edit it
 * belongs to.
 */
#include "LinkingFixture.h"

#include "params/linking/Configuration.h"
#include "params/linking/LinkRules.h"

namespace qxtest {
namespace {

// Uses TEST without the fixture, so it builds no tree; with no parameters to read, both rules have
// to fall back to true.
TEST(LinkRules, MissingSwitchesMeanLinked)
{
    EXPECT_TRUE(InputsLinked());
    EXPECT_TRUE(ChannelLinkingEnabled());
}

TEST_F(LinkingTree, InputsLinkedFollowsConfigurationAndEditMode)
{
    XParam* mode = P("QX1_ZEBL\\globalEditMode");
    XParam* config = P("preset\\CurrentConfig");
    // Inputs are linked in configurations 0, 1, 5 and 6 and apart in 2, 3 and 4.
    const bool linkedIn[7] = {true, true, false, false, false, true, true};
    for (int c = 0; c < 7; ++c)
    {
        config->SetValueRaw(c, false);
        mode->SetValueRaw(0, false);
        EXPECT_EQ(InputsLinked(), linkedIn[c]) << c;
        // Edit mode 1 overrides the configuration: even those marked true above must now answer
        // false.
        mode->SetValueRaw(1, false);
        EXPECT_FALSE(InputsLinked()) << c;
    }
    XParam* linking = P("QX1\\enableChannelLinking");
    linking->SetValueRaw(0, false);
    EXPECT_FALSE(ChannelLinkingEnabled());
    linking->SetValueRaw(1, false);
    EXPECT_TRUE(ChannelLinkingEnabled());
}

// One edit on Output1 and whether Output4 follows. Shift inverts the rule of a parameter:
// band2Gain is copied unless shift is held, outputMute only while it is held.
struct EditCase
{
    const char* name; // output parameter edited on Output1 (linked to Output4)
    // The partner is compared with what Output1 holds after the edit and not with this number, so
    // a parameter may round its input.
    double value;
    bool shift;
    bool copied;
};

class OutputEdits : public LinkingTree, public ::testing::WithParamInterface<EditCase>
{
};

TEST_P(OutputEdits, CopiedToTheLinkedOutputOrNot)
{
    const EditCase& c = GetParam();
    UseConfiguration(1); // 3-way stereo, Standard-Edit: Output1 <-> Output4
    // With linking off nothing would be copied, and the cases expecting no copy would pass without
    // testing anything. Hence the ASSERT.
    ASSERT_EQ(P("QX1\\enableChannelLinking")->GetValue(), 1.0);
    XParam* partner = P("Output4\\%s", c.name);
    const double before = partner->GetValue();
    host.shift = c.shift;
    Edit(P("Output1\\%s", c.name), c.value);
    host.shift = false;
    const double expected = c.copied ? P("Output1\\%s", c.name)->GetValue() : before;
    EXPECT_EQ(partner->GetValue(), expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutputEdits,
    ::testing::Values(EditCase{"band2Gain", 4, false, true}, EditCase{"band2Gain", 4, true, false},
                      EditCase{"delayTime", 3, false, true}, EditCase{"outputPolarity", 1, false, true},
                      EditCase{"limitRelease", 120, false, true}, EditCase{"outputGain", -6, false, true},
                      EditCase{"outputMute", 1, false, false}, EditCase{"outputMute", 1, true, true},
                      EditCase{"source", 2, false, false}, EditCase{"linkedChannel", 2, false, false},
                      EditCase{"chFilterMode", 2, false, false}, EditCase{"chPeak", 1, false, false},
                      EditCase{"hipassBypass", 1, false, false}, EditCase{"lopassBypass", 1, false, false},
                      EditCase{"outputMeter", -20, false, false}),
    [](const ::testing::TestParamInfo<EditCase>& info) {
        // Test names within a suite must be unique. band2Gain and outputMute occur twice, with and
        // without shift, and the suffix keeps them apart.
        return std::string(info.param.name) + (info.param.shift ? "_shift" : "");
    });

TEST_F(LinkingTree, AValueFromTheUnitStaysInItsChannelWhileAnEditIsCopied)
{
    UseConfiguration(1); // Output1 <-> Output4, Output2 <-> Output5, inputs linked, crossovers coupled
    struct Case
    {
        const char* edited;
        const char* partner;
        double edit;
        double fromUnit;
        bool shift;
    };
    // The edit and the unit's value differ in every case, so a wrongly copied unit value would
    // change the partner. Mute needs shift because it is not copied without it.
    const Case cases[] = {
        {"Output1\\band2Gain", "Output4\\band2Gain", 4, -3, false},
        {"Output1\\outputMute", "Output4\\outputMute", 1, 0, true},
        {"Output2\\hipassFreq", "Output1\\lopassFreq", 250, 400, false}, // a point shared by neighbours
        {"InputA\\Band1Gain", "InputB\\Band1Gain", 3, -2, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.edited);
        XParam* edited = P(c.edited);
        XParam* partner = P(c.partner);
        // Shift stays held while the unit's value arrives as well; only then would the mute case
        // reveal a copy that should not happen.
        host.shift = c.shift;
        Edit(edited, c.edit);
        const double copied = partner->GetValue();
        EXPECT_NEAR(copied, edited->GetValue(), 1e-9) << "the user's edit is copied";

        // As the device link applies the unit's value: with the change time switched off.
        edited->TrackChanges(false);
        edited->SetValue(c.fromUnit, false);
        edited->TrackChanges(true);
        host.shift = false;
        EXPECT_NEAR(edited->GetValue(), c.fromUnit, 1.0);
        EXPECT_EQ(partner->GetValue(), copied) << "the unit links its own channels";
    }
}

// Output4 must keep "Sub R", the label configuration 1 gave it, although the new text is set with
// notification on.
TEST_F(LinkingTree, LabelIsNeverCopied)
{
    UseConfiguration(1);
    P("Output1\\label")->SetValueFromText("Kick", true);
    EXPECT_STREQ(P("Output4\\label")->GetValueText(), "Sub R");
}

TEST_F(LinkingTree, InputEditsFollowTheConfigurationAndTheLinkBit)
{
    XParam* a = P("InputA\\Band1Gain");
    XParam* b = P("InputB\\Band1Gain");

    UseConfiguration(1);
    Edit(a, 3);
    EXPECT_EQ(b->GetValue(), 3.0);
    host.shift = true;
    Edit(a, 5);
    EXPECT_EQ(b->GetValue(), 3.0);
    host.shift = false;

    UseConfiguration(2); // 4-way: inputs apart
    Edit(a, -2);
    EXPECT_EQ(b->GetValue(), 3.0);
    // Bit 0x100 on the edited parameter links it on its own, even though configuration 2 keeps the
    // inputs apart.
    a->SetFlags(a->GetFlags() | 0x100);
    Edit(a, -4);
    EXPECT_EQ(b->GetValue(), -4.0);

    // Full-Edit unlinks even configuration 0.
    a->SetFlags(a->GetFlags() & ~0x100u);
    // Set raw, because UseConfiguration would run ConfigurationChanged, which sets the edit mode
    // itself.
    P("preset\\CurrentConfig")->SetValueRaw(0, false);
    P("QX1_ZEBL\\globalEditMode")->SetValueRaw(1, false);
    Edit(a, 1);
    EXPECT_EQ(b->GetValue(), -4.0);
}

TEST_F(LinkingTree, StandardEditCopiesTheFirstChannelOfEachPair)
{
    UseConfiguration(1);
    {
        // Held for this block so that the values written here are not carried over to linked
        // partners. It ends before the copy under test begins.
        qx::LinkingSuspension quiet;
        // The seed is the output's position plus 1, so the channels of a pair differ: the first
        // entry gets (37 + 11) % 97 = 48 in Output1 and (37 + 44) % 97 = 81 in Output4, each
        // divided by 97.
        for (auto& output : outputs)
            Scramble(*output, int(&output - &outputs[0]) + 1);
        Scramble(*inputs[0], 7);
        Scramble(*inputs[1], 8);
        // A limiter matched to an amplifier row: its threshold must arrive unmoved.
        P("Output1\\OutChLimAmpIndex")->SetValueRaw(4, false);
        P("Output1\\limitThreshold")->SetValueRaw(12, false);
        for (int i = 1; i <= 6; ++i)
        {
            // Partners are three apart, so one number is odd and the other even: Output1 is muted
            // and Output4 is not. A copied mute would show.
            P("Output%d\\outputMute", i)->SetValueRaw(i % 2, false);
            P("Output%d\\source", i)->SetValueRaw(2, false);
            // Scrambling also overwrote the links, so the pairs 1-4, 2-5 and 3-6 are set up again.
            P("Output%d\\linkedChannel", i)->SetValueRaw(i <= 3 ? i + 3 : i - 3, false);
        }
    }
    std::vector<std::vector<double>> first(3);
    for (int i = 0; i < 3; ++i)
        for (const ParamRec& entry : outputs[size_t(i)]->GetEntries())
            first[size_t(i)].push_back(entry.param->GetValue());

    EXPECT_FALSE(qx::EnterStandardEdit()); // not started by the user: nothing
    EXPECT_EQ(linkingHost.frontPanelRefreshes, 0);

    // The flag is what lets the call through, and the call uses it up.
    qx::SetEditModeChangeByUser(true);
    ASSERT_TRUE(qx::EnterStandardEdit());
    EXPECT_FALSE(qx::IsEditModeChangeByUser());
    EXPECT_EQ(linkingHost.frontPanelRefreshes, 3);
    EXPECT_EQ(P("QX1\\enableChannelLinking")->GetValue(), 1.0);

    for (int i = 1; i <= 3; ++i)
    {
        ChannelOutput& from = *outputs[size_t(i - 1)];
        ChannelOutput& to = *outputs[size_t(i + 2)];
        size_t k = 0;
        for (const ParamRec& entry : from.GetEntries())
        {
            // The first channel of the pair is left as it was (but for its source, step 2).
            if (entry.id != 1)
            {
                EXPECT_EQ(entry.param->GetValue(), first[size_t(i - 1)][k]) << entry.param->GetPath();
            }
            // Advanced before the continue below; otherwise k would fall behind and later entries
            // would be compared with the wrong snapshot value.
            ++k;
            // gainReduction reads 0 while its own output is muted: not a stored value.
            if (entry.id < 2 || entry.id > 51 || entry.id == 11 || entry.id == 45 || entry.id == 46)
                continue;
            // Found by id, so the two outputs need not list their entries in the same order.
            EXPECT_EQ(to.FindParam(entry.id)->GetValue(), entry.param->GetValue()) << entry.param->GetPath();
        }
        EXPECT_EQ(P("Output%d\\outputMute", i + 3)->GetValue(), double((i + 3) % 2)) << i;
        EXPECT_EQ(P("Output%d\\linkedChannel", i + 3)->GetValue(), double(i)) << i;
    }
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(P("Output%d\\source", i)->GetValue(), i <= 3 ? 0.0 : 1.0) << i;
    for (const ParamRec& entry : inputs[0]->GetEntries())
        EXPECT_EQ(inputs[1]->FindParam(entry.id)->GetValue(), entry.param->GetValue()) << entry.param->GetPath();
}

} // namespace
} // namespace qxtest
