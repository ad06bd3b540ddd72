// The editor, unit, global, preset and slave tables: ids, texts, preset numbers, the
// temperature views and the hooks that talk to the application.

#include "TableTreeFixture.h"

#include "params/tables/ParamTables.h"

using qxtest::TableTree;

namespace {

// One expected table row, filled by position.
struct IdCase
{
    const char* path;
    int32_t id;
    // Rows of type 1001 are checked for id and type only; their remaining numbers are just there
    // to fill the row.
    int type;
    // def is compared with the value of a freshly built tree. For a temperature view that is the
    // converted one: global\Temp starts at 20, so TempFarenheit must read 20 * 9 / 5 + 32 = 68.
    double min, max, def;
    // Type 1 rows count every whole value with both ends included: 1 to 80 gives 80 steps, 0 to 80
    // gives 81. global\Temp has 145 over 80 degrees, that is 144 intervals of 5/9 degree Celsius,
    // one degree Fahrenheit each.
    int steps; // -1: a bit field, never driven by position
    // Compared as a whole, so an additional bit fails the test just as a missing one does.
    uint32_t flags;
};

// A representative slice of every table, one row per kind of row.
const IdCase kIdCases[] = {
    {"QX1\\Status", 62, 1001, 0, 1, 0, -1, 0x1},
    {"QX1\\ToolbarAB", 63, 2, 0, 1, 0, 1, 0x1},
    {"QX1\\WndOverview", 71, 2, 0, 1, 0, 1, 0x1},
    {"QX1\\WndConfig", 72, 2, 0, 1, 0, 1, 0x1},
    {"QX1\\WndOutputFreqResp", 80, 2, 0, 1, 0, 1, 0x1},
    {"QX1\\WndLinkInputGEQ", 119, 2, 0, 1, 0, 1, 0x1},
    {"QX1\\documentDirty", 88, 2, 0, 1, 0, 1, 0x1},
    {"QX1\\enableChannelLinking", 90, 2, 0, 1, 0, 1, 0x1},
    {"QX1\\storeMemLocation", 92, 1, 1, 20, 1, 20, 0x1},
    {"QX1\\recallMemLocation", 93, 1, 1, 80, 1, 80, 0x1},
    {"QX1\\usbActive", 111, 2, 0, 1, 0, 1, 0x1},
    {"QX1\\inputChansLinked", 113, 2, 0, 1, 0, 1, 0x1},
    {"QX1\\TempFarenheit", 114, 0, -4, 140, 68, 145, 0x1},
    {"QX1\\TempCelcuis", 115, 0, -20, 60, 20, 81, 0x1},
    {"QX1\\compareeditdisplaybutton", 123, 2, 0, 1, 1, 1, 0x1},
    {"QX1\\SaveUserPresetPath", 127, 1001, 0, 1, 0, -1, 0x1},
    {"QX1\\displayloading", 128, 2, 0, 1, 0, 1, 0x1},
    {"QX1\\keepSnapshots", 129, 2, 0, 1, 1, 1, 0x21},
    {"QX1_ZEBL\\MSState", 0, 1, 0, 5, 1, 6, 0x1},
    {"QX1_ZEBL\\DSPLoad", 28, 3, 0, 1, 0, 101, 0x1},
    {"QX1_ZEBL\\CurrentPreset", 14, 1, 1, 80, 1, 80, 0x1},
    {"QX1_ZEBL\\ContactsValue", 16, 1, 0, 2147483647, 0, -1, 0x1},
    {"QX1_ZEBL\\Contact1Preset", 17, 1, 0, 80, 0, 81, 0x1},
    {"QX1_ZEBL\\Contact8Preset", 24, 1, 0, 80, 0, 81, 0x1},
    {"QX1_ZEBL\\MasterSlaveMode", 25, 1, 0, 1, 0, 2, 0x1},
    {"QX1_ZEBL\\globalEditMode", 8, 2, 0, 1, 0, 1, 0x1},
    {"QX1_ZEBL\\globalVuMode", 10, 1, 0, 2, 0, 3, 0x1},
    {"global\\Temp", 1, 0, -20, 60, 20, 145, 0x20},
    {"global\\TempUnits", 2, 1, 0, 1, 0, 2, 0x20},
    {"global\\OutDelayUnits", 5, 1, 0, 5, 0, 6, 0x20},
    {"global\\ThresholdUnits", 7, 1, 0, 1, 0, 2, 0x20},
    {"global\\InputMode", 12, 1, 0, 1, 0, 2, 0x20},
    {"global\\ListenMode", 6, 2, 0, 1, 1, 1, 0x1},
    {"global\\GlobalDirty", 49, 1, 0, 1, 0, 2, 0},
    {"preset\\CurrentSessionName", 61, 1001, 0, 1, 0, -1, 0},
    {"preset\\programDateStr", 68, 1001, 0, 1, 0, -1, 0},
    {"preset\\PresetName1", 0, 1, 0, 2147483647, 538976288, -1, 0},
    {"preset\\PresetName5", 4, 1, 0, 2147483647, 538976288, -1, 0},
    {"preset\\programDate2", 6, 1, 0, 2147483647, 0, -1, 0},
    {"preset\\CurrentConfig", 9, 1, 0, 6, 4, 7, 0},
    {"preset\\ConfigLEDio", 12, 1, 0, 16777215, 0, -1, 0},
    {"preset\\ColorChan1", 82, 1, 0, 5, 0, 6, 0},
    {"preset\\ColorChan6", 87, 1, 0, 5, 5, 6, 0},
    {"preset\\outputDelayBase", 11, 5, -200, 0, 0, 201, 0},
    {"presetComapreMode\\CurrentConfig", 9, 1, 0, 6, 4, 7, 0},
    {"presetComapreMode\\ColorChan4", 85, 1, 0, 5, 3, 6, 0},
    {"QX1_slave\\slaveMeterInB", 95, 14, -100, 0, -100, 256, 0},
    {"QX1_slave\\slaveMeterOut6", 101, 14, -100, 0, -100, 256, 0},
    {"QX1_slave\\slavedChanInA", 102, 2, 0, 1, 0, 1, 0},
    {"QX1_slave\\slavedChanOut6", 109, 2, 0, 1, 0, 1, 0},
    {"QX1_slave\\slavedChanConfig", 110, 1, 0, 2147483647, 0, -1, 0},
};

} // namespace

// Compares each listed row with the parameter built from it, then the row count of every table, so
// a row added outside the slice above is noticed too.
TEST_F(TableTree, GlobalIdsRangesAndFlags)
{
    for (const IdCase& c : kIdCases)
    {
        XParam* p = P("%s", c.path);
        // ASSERT, because the lines that follow dereference the pointer.
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetId(), c.id) << c.path;
        EXPECT_EQ(p->GetType(), c.type) << c.path;
        if (c.type == 1001)
            continue;
        EXPECT_DOUBLE_EQ(p->GetMin(), c.min) << c.path;
        EXPECT_DOUBLE_EQ(p->GetMax(), c.max) << c.path;
        EXPECT_DOUBLE_EQ(p->GetValue(), c.def) << c.path;
        if (c.steps >= 0)
        {
            EXPECT_EQ(p->GetNumSteps(), c.steps) << c.path;
        }
        EXPECT_EQ(p->GetFlags(), c.flags) << c.path;
    }
    // These counts have to change together with the tables.
    EXPECT_EQ(qx::TableRowCount(qx::kQX1Table), 35);
    EXPECT_EQ(qx::TableRowCount(qx::kQX1ZeblTable), 18);
    EXPECT_EQ(qx::TableRowCount(qx::kGlobalTable), 9);
    EXPECT_EQ(qx::TableRowCount(qx::kPresetTable), 24);
    EXPECT_EQ(qx::TableRowCount(qx::kSlaveTable), 17);
    // Every QX1 and QX1_ZEBL row is transient.
    for (const ParamDesc* table : {qx::kQX1Table, qx::kQX1ZeblTable})
        for (int k = 0; table[k].name[0] != '\0'; ++k)
            EXPECT_EQ(table[k].flags & 0x1, 0x1u) << table[k].name;
}

// GetAppParam finds parameters of QX1, QX1_ZEBL and global by number alone, so an id has to stay
// unique across these three groups. The preset and compare groups share their ids and have an
// accessor each.
TEST_F(TableTree, AccessorsFindByIdAndNeverReturnNull)
{
    EXPECT_EQ(GetAppParam(90), P("QX1\\enableChannelLinking"));
    EXPECT_EQ(GetAppParam(8), P("QX1_ZEBL\\globalEditMode"));
    EXPECT_EQ(GetAppParam(1), P("global\\Temp"));
    EXPECT_EQ(GetPresetParam(9), P("preset\\CurrentConfig"));
    EXPECT_EQ(GetComparePresetParam(9), P("presetComapreMode\\CurrentConfig"));
    EXPECT_EQ(GetSlaveParam(110), P("QX1_slave\\slavedChanConfig"));
    // An unknown id yields a fallback parameter with value 0 and maximum 1, so callers can read
    // from the result without a null check.
    for (XParam* missing : {GetPresetParam(999), GetAppParam(-7), GetSlaveParam(0)})
    {
        ASSERT_NE(missing, nullptr);
        EXPECT_EQ(missing->GetValue(), 0.0);
        EXPECT_EQ(missing->GetMax(), 1.0);
    }
    EXPECT_EQ(FindGroup("QX1"), &tree->Globals().App());
    XParam* version = P("global\\VersionStr");
    EXPECT_STREQ(version->GetValueText(), "1.5.1");
}

TEST_F(TableTree, ValueTextsOfTheGlobalTables)
{
    struct TextCase
    {
        const char* path;
        double value;
        const char* text;
    };
    // A number outside a list of names reads "---", but MasterSlaveMode shows "Slave" for 3 as
    // well. DSPLoad cuts off its decimals: 0.256 is "25%", not 26. Preset numbers 1 to 20 are U01
    // to U20, and from 21 on they read F with 20 subtracted, so 80 is F60; 0 is "None".
    const TextCase cases[] = {
        {"preset\\CurrentConfig", 0, "2-Way Stereo + FR"},
        {"preset\\CurrentConfig", 3, "5-way + FR"},
        {"preset\\CurrentConfig", 6, "4W Stereo-Mono Sub/LF"},
        {"preset\\CurrentConfig", 7, "---"},
        {"global\\TempUnits", 0, "Fahrenheit"},
        {"global\\TempUnits", 1, "Celsius"},
        {"global\\TempUnits", 2, "---"},
        {"global\\InDelayUnits", 2, "Feet"},
        {"global\\XOverDelayUnits", 5, "Centimeters"},
        {"global\\OutDelayUnits", 6, "---"},
        {"global\\ThresholdUnits", 1, "Volts"},
        {"global\\InputMode", 1, "Digital"},
        {"QX1_ZEBL\\MasterSlaveMode", 0, "Master"},
        {"QX1_ZEBL\\MasterSlaveMode", 3, "Slave"},
        {"global\\Temp", 20, "20.0"},
        {"QX1\\TempFarenheit", 68, "68.0"},
        {"QX1_ZEBL\\DSPLoad", 0.256, "25%"},
        {"QX1_ZEBL\\CurrentPreset", 0, "None"},
        {"QX1_ZEBL\\CurrentPreset", 5, "U05"},
        {"QX1_ZEBL\\CurrentPreset", 20, "U20"},
        {"QX1_ZEBL\\CurrentPreset", 21, "F01"},
        {"QX1_ZEBL\\CurrentPreset", 80, "F60"},
        {"QX1\\recallMemLocation", 3, "U03"},
        {"QX1_ZEBL\\Contact2Preset", 0, "None"},
    };
    // FormatValue is handed the number directly, which allows values above the parameter's
    // maximum, such as 7 for CurrentConfig.
    for (const TextCase& c : cases)
        EXPECT_STREQ(P("%s", c.path)->FormatValue(c.value), c.text) << c.path << " " << c.value;
}

TEST_F(TableTree, PresetNumbersWithNames)
{
    // Entries are keyed by preset number and hold a name and flags. 44 reads "F24 3W Club" since
    // 44 - 20 = 24; a number without an entry, like 4, shows no name.
    tablesHost.presets[3] = {"Stage", 0};
    tablesHost.presets[44] = {"3W Club", 4};
    EXPECT_STREQ(P("QX1\\recallMemLocation")->FormatValue(3), "U03 Stage");
    EXPECT_STREQ(P("QX1\\storeMemLocation")->FormatValue(3), "U03 Stage");
    EXPECT_STREQ(P("QX1_ZEBL\\Contact5Preset")->FormatValue(44), "F24 3W Club");
    EXPECT_STREQ(P("QX1\\recallMemLocation")->FormatValue(4), "U04");

    // The preset lock reads the lock bit of the current preset's entry.
    XParam* lock = P("QX1\\currentPresetLockMode");
    // The lock is never written here. The preset number changes silently, so the new result shows
    // that the lock is worked out when it is read.
    P("QX1_ZEBL\\CurrentPreset")->SetValueRaw(44, false);
    EXPECT_EQ(lock->GetValue(), 1.0);
    P("QX1_ZEBL\\CurrentPreset")->SetValueRaw(3, false);
    EXPECT_EQ(lock->GetValue(), 0.0);
    // Without an entry there is no lock bit to read, and the preset counts as unlocked.
    tablesHost.presets.clear();
    EXPECT_EQ(lock->GetValue(), 0.0);
}

// global\Temp holds the temperature in Celsius and the two views convert it. An edit of a view is
// written to Temp, interpreted in the unit that TempUnits selects.
TEST_F(TableTree, TemperatureViews)
{
    XParam* temp = P("global\\Temp");
    XParam* fahrenheit = P("QX1\\TempFarenheit");
    XParam* celsius = P("QX1\\TempCelcuis");
    // The watcher is local to the test while the parameter belongs to the fixture's tree, so it is
    // removed again at the end.
    qxtest::CountingWatcher watcher;
    celsius->AddWatcher(&watcher, 0, false);

    P("global\\TempUnits")->SetValueRaw(0, false);
    // Moves Temp away from 20, so the 20 checked below must come from the edit: (68 - 32) * 5 / 9.
    temp->SetValueRaw(30, false);
    Edit(fahrenheit, 68.0); // the view's own stored value may already be 68: only Temp matters
    EXPECT_NEAR(temp->GetValue(), 20.0, 1e-9);
    EXPECT_NEAR(celsius->GetValue(), 20.0, 1e-9);
    EXPECT_NEAR(fahrenheit->GetValue(), 68.0, 1e-9);
    EXPECT_FALSE(watcher.codes.empty()); // the views follow the temperature

    // With Celsius selected, 25 means 25 degrees Celsius in either view, even in the Fahrenheit
    // one, which then reads 25 * 9 / 5 + 32 = 77.
    P("global\\TempUnits")->SetValueRaw(1, false);
    for (XParam* view : {fahrenheit, celsius})
    {
        // Back to 0 each time, so the second view has to bring about the change itself.
        temp->SetValueRaw(0, false);
        Edit(view, 25.0);
        EXPECT_NEAR(temp->GetValue(), 25.0, 1e-9);
        EXPECT_NEAR(fahrenheit->GetValue(), 77.0, 1e-9);
    }
    celsius->RemoveWatcher(&watcher);
}

// Switching between the A and B memories writes many output values at once. Linking has to be off
// meanwhile, or the restored values of one output would be copied over those of its partner.
TEST_F(TableTree, ABSwitchSuspendsLinkingForTheGesture)
{
    XParam* linking = P("QX1\\enableChannelLinking");
    XParam* ab = P("QX1\\ToolbarAB");
    // Makes ToolbarAB the switch that selects the memory of every output.
    for (int i = 0; i < GetOutputChannelCount(); ++i)
        GetOutputChannel(i)->SetABSelector(ab);
    linking->SetValueRaw(1, false);
    LinkOutputs(1, 4);
    // Opposite gains in a linked pair: a copy in either direction would make them equal.
    P("Output1\\band1Gain")->SetValueRaw(5, false);
    P("Output4\\band1Gain")->SetValueRaw(-5, false);

    // The gesture is taken apart here to look at linking between begin and end; further down, Edit
    // does the same switch in one call.
    ab->BeginEdit();
    EXPECT_EQ(linking->GetValue(), 0.0);
    ab->SetValue(1, true); // memory B holds the defaults
    ab->EndEdit();
    EXPECT_EQ(linking->GetValue(), 1.0);
    EXPECT_EQ(P("Output1\\band1Gain")->GetValue(), 0.0);

    Edit(ab, 0);
    EXPECT_EQ(P("Output1\\band1Gain")->GetValue(), 5.0);
    EXPECT_EQ(P("Output4\\band1Gain")->GetValue(), -5.0); // not overwritten by the link copy
    EXPECT_EQ(linking->GetValue(), 1.0);

    // An end without a begin does not invent a remembered state.
    linking->SetValueRaw(0, false);
    ab->EndEdit();
    EXPECT_EQ(linking->GetValue(), 0.0);
}

// Follows the hooks by what the recording host receives, including the edits for which it must
// receive nothing.
TEST_F(TableTree, ApplicationIsAskedAndTold)
{
    // Window switches at the end of the gesture.
    Edit(P("QX1\\WndCrossover"), 1);
    Edit(P("QX1\\WndCrossover"), 0);
    Edit(P("QX1\\WndLinkInputPEQ"), 1); // no hook
    ASSERT_EQ(host.windows.size(), 2u);
    EXPECT_EQ(host.windows[0], std::make_pair(int32_t(73), true));
    EXPECT_EQ(host.windows[1], std::make_pair(int32_t(73), false));

    // The host is told the opposite of the value: linking the inputs reports false, unlinking them
    // true.
    Edit(P("QX1\\inputChansLinked"), 1);
    Edit(P("QX1\\inputChansLinked"), 0);
    EXPECT_EQ(host.linkWindow, (std::vector<bool>{false, true}));

    // A new current preset is announced before it is stored; the same one is not.
    Edit(P("QX1_ZEBL\\CurrentPreset"), 23);
    Edit(P("QX1_ZEBL\\CurrentPreset"), 23);
    EXPECT_EQ(host.presetChanges, (std::vector<int32_t>{23}));

    // A configuration change asks; the same configuration is refused without asking.
    XParam* config = P("preset\\CurrentConfig");
    // 4 is the default, so nothing would change, and SetValue returns false before the host is
    // asked.
    EXPECT_FALSE(config->SetValue(4, true));
    EXPECT_TRUE(host.configurationQuestions.empty());
    // A refused question is recorded too, which is why 1 appears twice in the final list although
    // the value changed only once.
    host.confirmConfiguration = false;
    EXPECT_FALSE(config->SetValue(1, true));
    EXPECT_EQ(config->GetValue(), 4.0);
    host.confirmConfiguration = true;
    EXPECT_TRUE(config->SetValue(1, true));
    EXPECT_EQ(config->GetValue(), 1.0);
    EXPECT_EQ(host.configurationQuestions, (std::vector<int32_t>{1, 1}));
}

// displayloading and lockUIForEditCompare depend on other parameters when read: loading shows its
// stored value only while usbActive is 1, and the lock is 0 only with the unit connected and
// ListenMode at 0.
TEST_F(TableTree, ConnectionAndLockStates)
{
    XParam* usb = P("QX1\\usbActive");
    XParam* loading = P("QX1\\displayloading");
    XParam* uiLock = P("QX1\\lockUIForEditCompare");
    XParam* listen = P("global\\ListenMode");

    EXPECT_EQ(uiLock->GetValue(), 1.0); // no unit
    // Stored but not shown: without a connection it reads 0, and the same stored 1 appears once
    // usbActive is set.
    loading->SetValueRaw(1, false);
    EXPECT_EQ(loading->GetValue(), 0.0);

    usb->SetValueRaw(1, false);
    EXPECT_EQ(loading->GetValue(), 1.0);
    listen->SetValueRaw(0, false);
    EXPECT_EQ(uiLock->GetValue(), 0.0);
    listen->SetValueRaw(1, false);
    EXPECT_EQ(uiLock->GetValue(), 1.0);

    // An edit this time, not a raw write: its hook clears the stored loading state and writes the
    // status text checked below.
    Edit(usb, 0);
    EXPECT_EQ(usb->GetValue(), 0.0);
    usb->SetValueRaw(1, false);
    EXPECT_EQ(loading->GetValue(), 0.0); // cleared when the connection went
    const std::string status = P("QX1\\Status")->GetValueText();
    EXPECT_NE(status.find("Status| no connection..."), std::string::npos) << status;
    // The text must not contain a colon anywhere; a bar follows the word Status instead.
    EXPECT_EQ(status.find(':'), std::string::npos);
}

TEST_F(TableTree, CompareLockIsAnnouncedWhenWhatItIsReadFromChanges)
{
    XParam* usb = P("QX1\\usbActive");
    XParam* listen = P("global\\ListenMode");
    XParam* uiLock = P("QX1\\lockUIForEditCompare");
    usb->SetValueRaw(0, false);
    listen->SetValueRaw(1, false);
    // A watcher of the lock alone (a window's "Compare Mode" text) must hear of each change.
    qxtest::CountingWatcher watcher;
    uiLock->AddWatcher(&watcher, 0, false);
    struct Step
    {
        XParam* param;
        double value;
        double lock;
    };
    // Starting from no unit and ListenMode 1, each step changes one of the two sources. The first
    // leaves the lock at 1, since ListenMode still holds it, yet must be announced all the same.
    const Step steps[] = {{usb, 1, 1}, {listen, 0, 0}, {usb, 0, 1}, {usb, 1, 0}, {listen, 1, 1}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.param->GetPath() + " = " + std::to_string(step.value));
        // Emptied before each step, so the comparison demands exactly one notification: neither a
        // missing nor a doubled one passes.
        watcher.codes.clear();
        step.param->SetValueRaw(step.value, true);
        EXPECT_EQ(watcher.codes, (std::vector<int32_t>{PN_VALUE_CHANGED}));
        EXPECT_EQ(uiLock->GetValue(), step.lock);
    }
    uiLock->RemoveWatcher(&watcher);
}

// A text from outside may contain any byte. Control characters must come out as visible escapes
// and the rest as valid UTF-8.
TEST_F(TableTree, StatusShowsOutsideTextsEscaped)
{
    qx::IParamTablesHost host; // the default host writes "QX1\\Status"
    // The byte 1b becomes the four visible characters \x1b, and e9 becomes the two-byte UTF-8 form
    // C3 A9. The space after \xe9 ends the hex escape, which would otherwise swallow the c of
    // "connected".
    host.SetStatusText("unit u\x1b[2J\xe9 connected");
    const std::string status = P("QX1\\Status")->GetValueText();
    EXPECT_NE(status.find("Status| unit u\\x1b[2J\xC3\xA9 connected"), std::string::npos) << status;
    EXPECT_EQ(status.find('\x1b'), std::string::npos);
}

// Entering edit mode 1 turns linking off without a confirmation. The way back to 0 needs one, and
// a refusal leaves the mode where it was.
TEST_F(TableTree, EditModeSwitchesChannelLinking)
{
    XParam* mode = P("QX1_ZEBL\\globalEditMode");
    XParam* linking = P("QX1\\enableChannelLinking");
    // Linking starts on, so the 0 after the first edit is a real change.
    linking->SetValueRaw(1, false);
    EXPECT_TRUE(Edit(mode, 1));
    EXPECT_EQ(linking->GetValue(), 0.0);
    tablesHost.confirmEditMode = false;
    EXPECT_FALSE(Edit(mode, 0));
    EXPECT_EQ(mode->GetValue(), 1.0);
    tablesHost.confirmEditMode = true;
    EXPECT_TRUE(Edit(mode, 0));
    EXPECT_EQ(linking->GetValue(), 1.0);
}
