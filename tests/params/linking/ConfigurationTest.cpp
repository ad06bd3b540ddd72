/*
 * Checks what a change of output configuration does to the whole parameter tree.
 * ApplyConfiguration writes the rows of one configuration into the six outputs;
 * ConfigurationChanged goes further and also sets the edit mode and channel linking and tells the
 * unit. ConfigurationFollower arrives at the same result from a notification on
 * preset\CurrentConfig. The by-user flags are global state that decides whether channels are reset
 * or a question is asked, so a test sets them just before the call they are meant for.
 */
#include "LinkingFixture.h"

#include "params/linking/Configuration.h"
#include "params/linking/LinkRules.h"
#include "params/tables/FactoryPresetNames.h"

namespace qxtest {
namespace {

// One output's row in the table below. The rows are filled by position, so a field moved or
// inserted here silently shifts the meaning of the numbers there.
struct OutputExpect
{
    // linked is the 1-based number of the partner output, 0 for none. In configuration 0 Output1
    // holds 4 and Output4 holds 1, so a pair names each other.
    int source, linked, mode, colour, hpType, hpFreq, lpType, lpFreq;
    // Compared character by character: the tab in "FR\t" of configuration 2 is part of the
    // expected label and sets Output5 apart from Output6.
    const char* label;
};

// Written out from the configuration tables, one line per output.
const OutputExpect kExpected[7][6] = {
    {{0, 4, 6, 0, 16, 35, 17, 100, "Low L"},
     {0, 5, 3, 1, 17, 100, 0, 16000, "Hi L"},
     {0, 0, 1, 2, 0, 35, 0, 16000, "FR L"},
     {1, 1, 6, 0, 16, 35, 17, 100, "Low R"},
     {1, 2, 3, 1, 17, 100, 0, 16000, "Hi R"},
     {1, 0, 1, 3, 0, 35, 0, 16000, "FR R"}},
    {{0, 4, 6, 0, 16, 35, 17, 100, "Sub L"},
     {0, 5, 5, 1, 17, 100, 17, 1600, "Lo-Mid L"},
     {0, 6, 3, 2, 17, 1600, 0, 16000, "Hi L"},
     {1, 1, 6, 0, 16, 35, 17, 100, "Sub R"},
     {1, 2, 5, 1, 17, 100, 17, 1600, "Lo-Mid R"},
     {1, 3, 3, 2, 17, 1600, 0, 16000, "Hi R"}},
    {{0, 0, 6, 0, 16, 35, 17, 100, "Sub"},
     {0, 0, 5, 1, 17, 100, 17, 500, "Low"},
     {0, 0, 5, 2, 17, 500, 17, 1600, "Mid"},
     {0, 0, 3, 3, 17, 1600, 0, 16000, "Hi"},
     {1, 0, 1, 4, 0, 35, 0, 16000, "FR\t"},
     {1, 0, 1, 5, 0, 35, 0, 16000, "FR"}},
    {{0, 0, 6, 0, 16, 35, 17, 60, "Sub"},
     {0, 0, 5, 1, 17, 60, 17, 120, "Low"},
     {0, 0, 5, 2, 17, 120, 17, 500, "Lo-Mid"},
     {0, 0, 5, 3, 17, 500, 17, 1600, "Mid"},
     {0, 0, 3, 4, 17, 1600, 0, 16000, "Hi"},
     {1, 0, 1, 5, 0, 35, 0, 16000, "FR"}},
    {{0, 0, 7, 0, 0, 35, 0, 16000, "FR 1"},
     {0, 0, 7, 1, 0, 35, 0, 16000, "FR 2"},
     {0, 0, 7, 2, 0, 35, 0, 16000, "FR 3"},
     {1, 0, 7, 3, 0, 35, 0, 16000, "FR 4"},
     {1, 0, 7, 4, 0, 35, 0, 16000, "FR 5"},
     {1, 0, 7, 5, 0, 35, 0, 16000, "FR 6"}},
    {{2, 0, 6, 0, 16, 35, 17, 100, "Sub Mono"},
     {0, 5, 5, 1, 17, 100, 17, 1600, "Lo-Mid L"},
     {0, 6, 3, 2, 17, 1600, 0, 16000, "Mid-Hi L"},
     {2, 0, 1, 3, 0, 35, 0, 16000, "FR"},
     {1, 2, 7, 1, 17, 100, 17, 1600, "Lo-Mid R"},
     {1, 3, 3, 2, 17, 1600, 0, 16000, "Mid-Hi R"}},
    {{2, 0, 6, 0, 16, 35, 17, 100, "Sub Mono"},
     {2, 0, 5, 1, 17, 100, 17, 500, "Low Mono"},
     {0, 5, 5, 2, 17, 500, 17, 1600, "Mid L"},
     {0, 6, 3, 3, 17, 1600, 0, 16000, "Hi L"},
     {1, 3, 7, 2, 17, 500, 17, 1600, "Mid R"},
     {1, 4, 3, 3, 17, 1600, 0, 16000, "Hi R"}},
};

// LinkingTree is already a test fixture, so the parameter is mixed in through WithParamInterface;
// TestWithParam would bring in a second Test base. Each configuration runs on a freshly built tree
// and does not build on the one before.
class ConfigurationApply : public LinkingTree, public ::testing::WithParamInterface<int>
{
};

// Sets a starting state that differs from the result where it can, applies one configuration, then
// compares every output with its row and finally with both of its memories.
TEST_P(ConfigurationApply, EveryOutputTakesItsRow)
{
    const int config = GetParam();
    XParam* linking = P("QX1\\enableChannelLinking");
    linking->SetValueRaw(1, false);
    // Gain 0 is not what a configuration leaves behind, so the -100 read back below must have been
    // written by ApplyConfiguration.
    for (int i = 1; i <= 6; ++i)
        P("Output%d\\outputGain", i)->SetValueRaw(0, false);

    ASSERT_TRUE(ApplyConfiguration(config));

    for (int i = 1; i <= 6; ++i)
    {
        // Outputs count from 1 in the paths and from 0 in the table: configuration 1, Output2 is
        // kExpected[1][1], "Lo-Mid L".
        const OutputExpect& e = kExpected[config][i - 1];
        SCOPED_TRACE("config " + std::to_string(config) + " output " + std::to_string(i));
        EXPECT_EQ(P("Output%d\\source", i)->GetValue(), e.source);
        EXPECT_EQ(P("Output%d\\linkedChannel", i)->GetValue(), e.linked);
        EXPECT_EQ(P("Output%d\\chFilterMode", i)->GetValue(), e.mode);
        EXPECT_EQ(P("Output%d\\hipassTypeQ", i)->GetValue(), e.hpType);
        // Frequencies may be off by up to half a unit, while the type and mode codes around them
        // must match exactly.
        EXPECT_NEAR(P("Output%d\\hipassFreq", i)->GetValue(), e.hpFreq, 0.5);
        EXPECT_EQ(P("Output%d\\lopassTypeQ", i)->GetValue(), e.lpType);
        EXPECT_NEAR(P("Output%d\\lopassFreq", i)->GetValue(), e.lpFreq, 0.5);
        EXPECT_STREQ(P("Output%d\\label", i)->GetValueText(), e.label);
        // The colour lives in the preset group and not in the output, so the memory comparison
        // further down does not cover it.
        EXPECT_EQ(P("preset\\ColorChan%d", i)->GetValue(), e.colour);
        EXPECT_EQ(P("Output%d\\outputGain", i)->GetValue(), -100.0);
    }
    // Both memories of every channel hold the new setting, and the master switch is back.
    for (int i = 0; i < GetOutputChannelCount(); ++i)
    {
        ChannelOutput* output = GetOutputChannel(i);
        for (int k = 0; k < output->GetParamCount(); ++k)
        {
            XParam* param = output->GetParamAt(k);
            // Text parameters have no number to compare, and the memory may be shorter than the
            // parameter list, so the index is checked before it is used.
            if (param->GetValueKind() != PVK_NUMERIC || k >= int(output->GetMemoryA().size()))
                continue;
            // The memories are compared in single precision, so the parameter's double is narrowed
            // first; otherwise a value such as 0.1 would differ by its rounding alone.
            EXPECT_FLOAT_EQ(output->GetMemoryA()[size_t(k)], float(param->GetValue())) << param->GetPath();
            EXPECT_FLOAT_EQ(output->GetMemoryB()[size_t(k)], float(param->GetValue())) << param->GetPath();
        }
    }
    EXPECT_EQ(linking->GetValue(), 1.0);
}

// Range leaves out its upper end, so this runs 0 to 6, the seven rows of kExpected. A new
// configuration needs a row there before the range is widened, or the test reads past the table.
INSTANTIATE_TEST_SUITE_P(AllConfigurations, ConfigurationApply, ::testing::Range(0, 7));

// Takes a snapshot of every output value, tries invalid numbers through both entry points and
// expects the same values and a silent host.
TEST_F(LinkingTree, ConfigurationOutOfRangeChangesNothing)
{
    ASSERT_TRUE(ApplyConfiguration(1));
    // Output2 gets values unlike those of configuration 1, so a call that fell back to some valid
    // configuration would show up as a difference.
    Scramble(*outputs[1], 3);
    std::vector<double> before;
    for (auto& output : outputs)
        for (const ParamRec& entry : output->GetEntries())
            before.push_back(entry.param->GetValue());
    // The nearest invalid number on either side, -1 and 7, and one far outside.
    for (int config : {-1, 7, 100})
    {
        EXPECT_FALSE(ApplyConfiguration(config)) << config;
        // Refusal shows here only in its effects: unchanged values and, at the end of the test,
        // empty lists of sent parameters and state requests.
        qx::ConfigurationChanged(config);
    }
    // n runs on across all outputs, so this walk has to visit the entries in the same order as the
    // one that filled before.
    size_t n = 0;
    for (auto& output : outputs)
        for (const ParamRec& entry : output->GetEntries())
            EXPECT_EQ(entry.param->GetValue(), before[n++]) << entry.param->GetPath();
    EXPECT_TRUE(linkingHost.sent.empty());
    EXPECT_TRUE(linkingHost.stateRequests.empty());
}

// Preset numbers 1 to 20 are user presets and 21 to 80 factory presets, so 25 takes its labels
// from the factory names instead of the configuration's rows.
TEST_F(LinkingTree, FactoryPresetTakesItsOwnChannelNames)
{
    P("QX1_ZEBL\\CurrentPreset")->SetValueRaw(25, false);
    ASSERT_TRUE(ApplyConfiguration(0));
    for (int i = 1; i <= 6; ++i)
        EXPECT_STREQ(P("Output%d\\label", i)->GetValueText(), qx::FactoryChannelName(25, i)) << i;

    // 20 is the last user preset, the near side of the boundary, and gets the configuration's own
    // label again.
    P("QX1_ZEBL\\CurrentPreset")->SetValueRaw(20, false);
    ASSERT_TRUE(ApplyConfiguration(0));
    EXPECT_STREQ(P("Output1\\label")->GetValueText(), "Low L");
}

TEST_F(LinkingTree, UserStartedConfigurationResetsTheChannelsFirst)
{
    XParam* gain = P("InputA\\Band3Gain");
    gain->SetValueRaw(6, false);
    // The three bits add up to 0x1C0, the mask used when reading back, so that cleared and kept
    // bits are told apart in a single comparison.
    gain->SetFlags(0x40 | 0x80 | 0x100);
    P("Output2\\delayTime")->SetValueRaw(12, false);

    ASSERT_TRUE(ApplyConfiguration(2)); // programmatic: values stay
    EXPECT_EQ(gain->GetValue(), 6.0);
    EXPECT_EQ(linkingHost.accessRefreshes, 0);

    // The same configuration is applied a second time with only this flag changed, so the resets
    // and the access refresh checked below come from the flag.
    qx::SetConfigChangeByUser(true);
    ASSERT_TRUE(ApplyConfiguration(2));
    EXPECT_EQ(gain->GetValue(), 0.0);
    EXPECT_EQ(gain->GetFlags() & 0x1C0u, 0x100u); // front-panel bits cleared, the link bit kept
    EXPECT_EQ(P("Output2\\delayTime")->GetValue(), 0.0);
    EXPECT_EQ(P("Output2\\hipassTypeQ")->GetValue(), 17.0); // the configuration came after the reset
    EXPECT_EQ(linkingHost.accessRefreshes, 1);
}

// Walks ConfigurationChanged through four situations in one tree: started by the user, from code,
// during a listen-mode swap and during a preset load. Each part starts from the state the previous
// one left.
TEST_F(LinkingTree, ConfigurationChangeSetsTheEditModeAndTellsTheUnit)
{
    XParam* mode = P("QX1_ZEBL\\globalEditMode");
    XParam* linking = P("QX1\\enableChannelLinking");

    qx::SetConfigChangeByUser(true);
    // Configuration 4 is the free one: no output is linked, so edit mode goes to 1 and channel
    // linking goes off.
    qx::ConfigurationChanged(4);
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(P("Output%d\\chFilterMode", i)->GetValue(), 7.0);
    EXPECT_EQ(mode->GetValue(), 1.0);
    EXPECT_EQ(linking->GetValue(), 0.0);
    EXPECT_EQ(linkingHost.sent, (std::vector<XString>{"QX1_ZEBL\\globalEditMode"}));
    EXPECT_EQ(linkingHost.stateRequests, (std::vector<uint32_t>{1500}));
    // The flag is used up by the change it announced. Left set, it would make the next change from
    // code count as the user's and reset the channels.
    EXPECT_FALSE(qx::IsConfigChangeByUser());

    linkingHost.sent.clear();
    qx::ConfigurationChanged(1);
    EXPECT_EQ(mode->GetValue(), 0.0);
    EXPECT_EQ(linking->GetValue(), 1.0);
    // Comparing whole vectors also fixes the order: the edit mode is sent before the configuration
    // number.
    EXPECT_EQ(linkingHost.sent, (std::vector<XString>{"QX1_ZEBL\\globalEditMode", "preset\\CurrentConfig"}));

    // During a listen-mode swap the channels keep their values; the edit mode still follows.
    linkingHost.swapping = true;
    qx::ConfigurationChanged(2);
    // Sources of Output5 and Output3 are 1 and 0 in configurations 1 and 2 alike. The linked
    // channel of Output4 tells the two apart: 1 in configuration 1, 0 in configuration 2.
    EXPECT_EQ(P("Output5\\source")->GetValue(), 1.0);
    EXPECT_EQ(P("Output3\\source")->GetValue(), 0.0);
    EXPECT_EQ(P("Output4\\linkedChannel")->GetValue(), 1.0); // still configuration 1

    // While a preset file is read nothing happens at all.
    linkingHost.swapping = false;
    // Swapping was switched off first, so the loading state alone has to stop the change.
    // Configuration 4 would otherwise move the edit mode from 0 to 1.
    linkingHost.loading = true;
    linkingHost.sent.clear();
    qx::ConfigurationChanged(4);
    EXPECT_EQ(mode->GetValue(), 0.0);
    EXPECT_TRUE(linkingHost.sent.empty());
}

// The notified write is all that happens here: the follower has to pick it up and apply
// configuration 1. The expected values are the row of Output2, kExpected[1][1], and neither host
// may be asked a question.
TEST_F(LinkingTree, FollowerAppliesProgrammaticChangesWithoutAsking)
{
    qx::ConfigurationFollower follower;
    P("preset\\CurrentConfig")->SetValueRaw(1, true); // as a preset load would
    EXPECT_EQ(P("Output2\\linkedChannel")->GetValue(), 5.0);
    EXPECT_EQ(P("Output2\\source")->GetValue(), 0.0);
    EXPECT_EQ(P("Output2\\hipassTypeQ")->GetValue(), 17.0);
    EXPECT_NEAR(P("Output2\\hipassFreq")->GetValue(), 100.0, 0.5);
    EXPECT_EQ(P("Output2\\lopassTypeQ")->GetValue(), 17.0);
    EXPECT_NEAR(P("Output2\\lopassFreq")->GetValue(), 1600.0, 0.5);
    EXPECT_EQ(P("Output2\\outputGain")->GetValue(), -100.0);
    EXPECT_EQ(P("preset\\ColorChan2")->GetValue(), 1.0);
    EXPECT_TRUE(linkingHost.dialogs.empty());
    EXPECT_TRUE(host.configurationQuestions.empty());
}

TEST_F(LinkingTree, AConfigurationFromTheUnitBringsTheEditorsOwnPartAndSendsNothing)
{
    // The free configuration has no links, filter mode 7 and "FR n" labels, so whatever
    // configuration 1 brings is visible afterwards.
    UseConfiguration(4);
    // What the unit holds and reports itself.
    P("Output1\\outputGain")->SetValueRaw(-12, false);
    P("Output2\\source")->SetValueRaw(1, false);
    P("Output2\\hipassTypeQ")->SetValueRaw(5, false);
    P("QX1_ZEBL\\globalEditMode")->SetValueRaw(1, false);
    // Drops whatever the set-up recorded, so that the empty lists at the end speak for the
    // follower alone.
    linkingHost.sent.clear();
    linkingHost.stateRequests.clear();

    qx::ConfigurationFollower follower;
    XParam* config = P("preset\\CurrentConfig");
    // As the device link applies the unit's value.
    config->TrackChanges(false);
    ASSERT_TRUE(config->SetValue(1, false));
    config->NotifyWatchers(PN_VALUE_CHANGED, nullptr);
    config->TrackChanges(true);

    const char* labels[] = {"Sub L", "Lo-Mid L", "Hi L", "Sub R", "Lo-Mid R", "Hi R"};
    const int linked[] = {4, 5, 6, 1, 2, 3};
    const int modes[] = {6, 5, 3, 6, 5, 3};
    const int colours[] = {0, 1, 2, 0, 1, 2};
    for (int i = 1; i <= 6; ++i)
    {
        SCOPED_TRACE("output " + std::to_string(i));
        EXPECT_STREQ(P("Output%d\\label", i)->GetValueText(), labels[i - 1]);
        EXPECT_EQ(P("Output%d\\linkedChannel", i)->GetValue(), linked[i - 1]);
        EXPECT_EQ(P("Output%d\\chFilterMode", i)->GetValue(), modes[i - 1]);
        EXPECT_EQ(P("preset\\ColorChan%d", i)->GetValue(), colours[i - 1]);
        // Both A/B memories hold the new link, so the A/B switch does not bring the old one back.
        ChannelOutput& output = *outputs[size_t(i - 1)];
        // The memories are indexed by position and not by id, so the loop searches for the entry
        // with the linkedChannel id and uses its position in both memories.
        for (int32_t e = 0; e < output.GetParamCount(); ++e)
        {
            int32_t id = -1;
            output.GetParamAt(e, &id);
            if (id == qx::OutputId::linkedChannel)
            {
                EXPECT_EQ(output.GetMemoryA()[size_t(e)], linked[i - 1]);
                EXPECT_EQ(output.GetMemoryB()[size_t(e)], linked[i - 1]);
            }
        }
    }
    EXPECT_EQ(P("Output1\\outputGain")->GetValue(), -12.0) << "the unit's gain stays";
    EXPECT_EQ(P("Output2\\source")->GetValue(), 1.0) << "the unit's routing stays";
    EXPECT_EQ(P("Output2\\hipassTypeQ")->GetValue(), 5.0) << "the unit's crossover stays";
    EXPECT_EQ(P("QX1_ZEBL\\globalEditMode")->GetValue(), 1.0) << "the unit's edit mode stays";
    EXPECT_TRUE(linkingHost.sent.empty());
    EXPECT_TRUE(linkingHost.stateRequests.empty());
    EXPECT_TRUE(linkingHost.dialogs.empty());

    // Back to the free configuration from the unit: the old links go.
    config->TrackChanges(false);
    ASSERT_TRUE(config->SetValue(4, false));
    config->NotifyWatchers(PN_VALUE_CHANGED, nullptr);
    config->TrackChanges(true);
    for (int i = 1; i <= 6; ++i)
    {
        EXPECT_EQ(P("Output%d\\linkedChannel", i)->GetValue(), 0.0) << i;
        EXPECT_STREQ(P("Output%d\\label", i)->GetValueText(), ("FR " + std::to_string(i)).c_str());
    }
    // Nothing has cleared the list since the set-up, so this covers both changes that came from
    // the unit.
    EXPECT_TRUE(linkingHost.sent.empty());
}

TEST_F(LinkingTree, ConfirmationsAskOnlyForTheUsersOwnChanges)
{
    XParam* config = P("preset\\CurrentConfig");
    XParam* mode = P("QX1_ZEBL\\globalEditMode");
    XParam* linking = P("QX1\\enableChannelLinking");

    EXPECT_TRUE(Edit(config, 1)); // from code: no dialog
    EXPECT_TRUE(linkingHost.dialogs.empty());

    qx::SetConfigChangeByUser(true);
    linkingHost.answer = qx::kDialogCancel;
    EXPECT_FALSE(Edit(config, 3));
    EXPECT_EQ(config->GetValue(), 1.0);
    ASSERT_EQ(linkingHost.dialogs.size(), 1u);
    // The host records pointers to the dialogs, not copies, so a dialog must still exist after its
    // question has been answered.
    EXPECT_STREQ(linkingHost.dialogs[0]->title, "configuration change");
    EXPECT_STREQ(linkingHost.dialogs[0]->text, "This action will reset all settings with default values.\r\n"
                                               "Any unsaved changes will be lost.\r\n\r\nProceed?");
    EXPECT_STREQ(linkingHost.dialogs[0]->yes, "Yes");
    EXPECT_STREQ(linkingHost.dialogs[0]->no, "No");
    linkingHost.answer = qx::kDialogYes;
    EXPECT_TRUE(Edit(config, 3));
    // The two by-user flags are separate. This one is cleared so that the edit mode questions
    // below depend on their own flag only.
    qx::SetConfigChangeByUser(false);

    // Edit mode: Full-Edit never asks; Standard-Edit asks the user outside the free configuration.
    EXPECT_TRUE(Edit(mode, 1));
    EXPECT_EQ(linking->GetValue(), 0.0);
    qx::SetEditModeChangeByUser(true);
    linkingHost.answer = qx::kDialogCancel;
    EXPECT_FALSE(Edit(mode, 0));
    EXPECT_EQ(mode->GetValue(), 1.0);
    EXPECT_EQ(linking->GetValue(), 0.0);
    // Two dialogs came from the configuration, cancelled and accepted, and none from entering
    // Full-Edit, so this question is the third, at index 2.
    ASSERT_EQ(linkingHost.dialogs.size(), 3u);
    EXPECT_STREQ(linkingHost.dialogs[2]->title, "edit mode change");
    EXPECT_STREQ(linkingHost.dialogs[2]->text,
                 "Entering Standard-Edit mode will overwrite all linked inputs and outputs with the values of the "
                 "first channel of the link pairs.\r\n\r\nProceed?");
    linkingHost.answer = qx::kDialogYes;
    EXPECT_TRUE(Edit(mode, 0));
    EXPECT_EQ(linking->GetValue(), 1.0);

    // Both values are set silently, which brings the tree to Full-Edit in the free configuration
    // without passing through any question.
    config->SetValueRaw(4, false);
    mode->SetValueRaw(1, false);
    const size_t asked = linkingHost.dialogs.size();
    EXPECT_TRUE(Edit(mode, 0)); // free configuration: no question
    EXPECT_EQ(linkingHost.dialogs.size(), asked);
}

} // namespace
} // namespace qxtest
