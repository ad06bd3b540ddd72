// The front-panel access window as a user meets it: the preset title, the region and
// parameter switches clicked in the tables and the flags they leave on the channel
// parameters, the copy to linked inputs, and the current preset's locked and hidden switches
// against the simulated unit.
#include "frontpanel/FlagWindowsFixture.h"

#include "device/presets/PresetsManager.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XText.h"
#include "params/linking/RegionsManager.h"
#include "windows/frontpanel/FPModel.h"
#include "windows/frontpanel/FrontPanelWindow.h"
#include "windows/frontpanel/ListBoxButtonComponent.h"
#include "windows/frontpanel/RegionFlags.h"

namespace {
using fptest::FlagWindowsFixture;
namespace fp = qx::fp;

// Adds access to the two tables on top of the fixture: switches are fetched as cell components,
// while rows are selected by mouse events at the name cell's position. Tests select a region
// first, because the parameters table lists the parameters of the selected region.
class FrontPanelWindowTest : public FlagWindowsFixture
{
protected:
    ListBoxButtonComponent* Switch(juce::TableListBox& table, int column, int row)
    {
        // The fp column constants count from 0 and the table's column ids from 1, hence the + 1.
        // The result is null when the cell has no component or one of another type.
        return dynamic_cast<ListBoxButtonComponent*>(Cell(table, column + 1, row));
    }
    /** Selects a row of a table with a click on its name. */
    void ClickRow(juce::TableListBox& table, int row)
    {
        table.scrollToEnsureRowIsOnscreen(row);
        Pump(5);
        juce::Component* top = table.getTopLevelComponent();
        // The last argument asks for a position relative to the table itself, so scrolling is
        // already accounted for once the row is on screen.
        const auto cell = table.getCellPosition(fp::kNameColumn + 1, row, true);
        const auto pos = top->getLocalPoint(&table, cell.getCentre()).toFloat();
        for (auto mods : {juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys()})
            top->getPeer()->handleMouseEvent(
                juce::MouseInputSource::InputSourceType::mouse, pos, mods, juce::MouseInputSource::defaultPressure,
                juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
        Pump(10);
    }
    /** The row of a parameter in the parameters table (region 0 selected), or -1. */
    static int RowOf(FrontPanelWindow& w, const char* path)
    {
        // Rows are matched by parameter identity, not by text, so the same name under another
        // channel cannot be taken for it.
        XParam* wanted = P(path);
        for (int row = 0; row < w.Parameters().getNumRows(); ++row)
            if (w.Parameters().ParamOfRow(row) == wanted)
                return row;
        return -1;
    }
    static bool Has(const char* path, uint32_t bit) { return (P(path)->GetFlags() & bit) != 0; }
};

TEST_F(FrontPanelWindowTest, TitleNamesUserAndFactoryPresets)
{
    FrontPanelWindow w;
    Show(w);
    P("preset\\programName")->SetText("Main Hall", true);
    // Presets 20 and 21 sit on either side of the user and factory boundary, and 1 and 80 are the
    // outer ends. Above 20 the title subtracts 20, so 21 shows as P01 and 80 as P60.
    const struct
    {
        int preset;
        const char* begins;
    } cases[] = {{20, "[U20] Main Hall  -  "}, {21, "[P01] Main Hall  -  "}, {1, "[U01] "}, {80, "[P60] "}};
    for (const auto& c : cases)
    {
        Set("QX1_ZEBL\\CurrentPreset", c.preset);
        Pump(10);
        EXPECT_TRUE(juce::String(w.TitleView()->Text()).startsWith(c.begins)) << w.TitleView()->Text();
    }
    EXPECT_TRUE(juce::String(w.TitleView()->Text()).endsWith(P("preset\\CurrentConfig")->GetValueText()));
}

TEST_F(FrontPanelWindowTest, RegionVisibleSwitchIsOffWhileOneParameterIsHidden)
{
    // Set before the window exists, so the window has to pick up the flag from the parameter and
    // not from a click.
    P("InputA\\Band3Gain")->SetFlags(P("InputA\\Band3Gain")->GetFlags() | fp::kHiddenFlag);
    FrontPanelWindow w;
    Show(w);
    ClickRow(*w.RegionsTable(), 0);
    ASSERT_EQ(w.Parameters().RegionIndex(), 0);
    // One hidden parameter is enough to turn its region's visible switch off, while region 1 stays
    // on because its parameters were cleared in SetUp.
    EXPECT_FALSE(Switch(*w.RegionsTable(), fp::kVisibleColumn, 0)->State());
    EXPECT_TRUE(Switch(*w.RegionsTable(), fp::kVisibleColumn, 1)->State());

    const int row = RowOf(w, "InputA\\Band3Gain");
    ASSERT_GE(row, 0);
    ListBoxButtonComponent* visible = Switch(*w.ParametersTable(), fp::kVisibleColumn, row);
    ASSERT_NE(visible, nullptr);
    EXPECT_FALSE(visible->State());
    // This was the only hidden parameter of the region, so showing it must also turn the region's
    // switch back on.
    Click(*visible);
    EXPECT_FALSE(Has("InputA\\Band3Gain", fp::kHiddenFlag));
    EXPECT_TRUE(Switch(*w.RegionsTable(), fp::kVisibleColumn, 0)->State());

    // Hiding the whole region hides every parameter of it, and showing it shows them again.
    Click(*Switch(*w.RegionsTable(), fp::kVisibleColumn, 0));
    for (const ParamRec& e : RegionsManager::Instance().GetRegion(0)->GetGroup().GetEntries())
        ASSERT_NE(e.param->GetFlags() & fp::kHiddenFlag, 0u) << e.param->GetPath();
    // The region's own parameter has the opposite sense to the flag: it is 0 when the hidden flag
    // is set on the region.
    EXPECT_EQ(P("theRegions\\PEQVisible")->GetValue(), 0.0);
    Click(*Switch(*w.RegionsTable(), fp::kVisibleColumn, 0));
    EXPECT_FALSE(fp::AnyCarries(RegionsManager::Instance().GetRegion(0), fp::kHiddenFlag));
}

TEST_F(FrontPanelWindowTest, RegionLockLocksEveryParameterAndOneUnlockedParameterClearsIt)
{
    FrontPanelWindow w;
    Show(w);
    const int region = 2; // "Input Delay"
    // The index is tied to the name here because the checks below depend on this region, through
    // InDelayLock and the "Input A" channel text.
    ASSERT_EQ(RegionsManager::Instance().GetRegion(region)->GetName(), "Input Delay");
    Click(*Switch(*w.RegionsTable(), fp::kLockedColumn, region));
    for (const ParamRec& e : RegionsManager::Instance().GetRegion(region)->GetGroup().GetEntries())
        ASSERT_NE(e.param->GetFlags() & fp::kLockedFlag, 0u) << e.param->GetPath();
    EXPECT_EQ(P("theRegions\\InDelayLock")->GetValue(), 1.0);

    ClickRow(*w.RegionsTable(), region);
    ASSERT_GT(w.Parameters().getNumRows(), 0);
    EXPECT_EQ(w.Parameters().CellText(0, fp::kChannelColumn), "Input A");
    ListBoxButtonComponent* locked = Switch(*w.ParametersTable(), fp::kLockedColumn, 0);
    EXPECT_TRUE(locked->State());
    // The lock switch of a region stands for all of its parameters, so clearing the flag on a
    // single row has to turn it off although the other rows stay locked.
    Click(*locked);
    EXPECT_EQ(w.Parameters().ParamOfRow(0)->GetFlags() & fp::kLockedFlag, 0u);
    EXPECT_FALSE(Switch(*w.RegionsTable(), fp::kLockedColumn, region)->State());
}

TEST_F(FrontPanelWindowTest, HidingAnInputParameterHidesItsPartnerWhileTheInputsAreLinked)
{
    // Either condition alone is enough for the copy. With inputChansLinked at 1 it happens in
    // configuration 4, with it at 0 it still happens in configuration 0, and with 0 and
    // configuration 2 input B is left alone.
    const struct
    {
        double inputChansLinked;
        double config;
        bool copied;
    } cases[] = {{1, 4, true}, {0, 0, true}, {0, 2, false}};
    for (const auto& c : cases)
    {
        // A click toggles, so a hidden flag left by the previous case would make this case's click
        // show the parameter instead of hiding it.
        fptest::ClearChannelFlags();
        Set("QX1\\inputChansLinked", c.inputChansLinked);
        Set("QX1_ZEBL\\globalEditMode", 0);
        Set("preset\\CurrentConfig", c.config);
        FrontPanelWindow w;
        Show(w);
        ClickRow(*w.RegionsTable(), 0);
        const int row = RowOf(w, "InputA\\Band3Gain");
        ASSERT_GE(row, 0);
        Click(*Switch(*w.ParametersTable(), fp::kVisibleColumn, row));
        EXPECT_TRUE(Has("InputA\\Band3Gain", fp::kHiddenFlag));
        EXPECT_EQ(Has("InputB\\Band3Gain", fp::kHiddenFlag), c.copied) << c.inputChansLinked << " " << c.config;
        // The copy goes to the parameter of the same name only, so a neighbour on input B keeps
        // its flag clear in every case.
        EXPECT_FALSE(Has("InputB\\Band3Freq", fp::kHiddenFlag));
    }
    Set("QX1\\inputChansLinked", 0);
}

TEST_F(FrontPanelWindowTest, LockingAnOutputParameterLocksItsLinkedOutput)
{
    Set("QX1\\enableChannelLinking", 1);
    // Output 1 is linked to output 4 and output 2 to nothing, which makes output 2 the
    // counterexample in the same run.
    Set("Output1\\linkedChannel", 4);
    Set("Output2\\linkedChannel", 0);
    FrontPanelWindow w;
    Show(w);
    // The region is looked up by name, so the test does not depend on its position. An index of -1
    // stops the test at the assertion below.
    int region = -1;
    for (int r = 0; r < RegionsManager::Instance().GetRegionCount(); ++r)
        if (RegionsManager::Instance().GetRegion(r)->GetName() == "Output EQ")
            region = r;
    ASSERT_GE(region, 0);
    ClickRow(*w.RegionsTable(), region);
    // Each is set once the first row of its output has been tried, and the loop ends when both
    // are. One row per output is enough to show whether the lock is copied.
    bool one = false, two = false;
    for (int row = 0; row < w.Parameters().getNumRows() && !(one && two); ++row)
    {
        XParam* p = w.Parameters().ParamOfRow(row);
        const XString channel = w.Parameters().CellText(row, fp::kChannelColumn).toStdString();
        const XString name = fp::ParamName(p);
        if ((channel == "Output 1" && !one) || (channel == "Output 2" && !two))
        {
            Click(*Switch(*w.ParametersTable(), fp::kLockedColumn, row));
            EXPECT_NE(p->GetFlags() & fp::kLockedFlag, 0u);
            const char* partner = channel == "Output 1" ? "Output4" : "Output5";
            // The partner is found by putting the same parameter name under the other output, so a
            // row of Output 1 is compared with that name under Output4.
            XParam* other = FindParam("%s\\%s", partner, name.c_str());
            ASSERT_NE(other, nullptr) << partner << " " << name;
            const bool copied = (other->GetFlags() & fp::kLockedFlag) != 0;
            // The row clicked must be locked in both cases, but the partner only for output 1.
            // Output5 merely has to stay unlocked.
            EXPECT_EQ(copied, channel == "Output 1") << channel << " " << name;
            (channel == "Output 1" ? one : two) = true;
        }
    }
    // Guards against passing without a check, which would happen if the table listed no rows for
    // one of the outputs.
    EXPECT_TRUE(one && two);
    // SetUp and TearDown do not reset this link, so it is undone here to keep it from reaching
    // later tests.
    Set("Output1\\linkedChannel", 0);
}

TEST_F(FrontPanelWindowTest, PresetSwitchesSetTheCurrentPresetsFlagsOnTheUnit)
{
    Connect();
    // Read after Connect instead of taking the 1 from SetUp, so the test follows whichever preset
    // is current once the link is up.
    const int current = int(P("QX1_ZEBL\\CurrentPreset")->GetValue());
    FrontPanelWindow w;
    Show(w);
    ASSERT_EQ(w.CurrentPreset(), current);
    // An ordinary control outside the window, bound to a region parameter. It shows whether the
    // preset lock reaches controls elsewhere in the editor.
    XButton control("RegionControl");
    host->Root().addAndMakeVisible(control);
    control.setBounds(900, 650, 20, 20);
    control.SetParam(P("InputA\\delayTime"));
    ASSERT_TRUE(control.IsControlEnabled());

    Click(*w.LockedButton());
    EXPECT_EQ(w.PresetLockedSwitch()->GetValue(), 1.0);
    // The switch changes with the click, but the unit's list changes only after the request has
    // travelled over the link, so this is waited for. Locked alone is 0x04.
    EXPECT_TRUE(PumpUntil([&] { return UnitFlags(current) == 0x04; })) << Unit("presets");
    // Locking the preset marks each parameter of each region with 0x200, and unlocking it further
    // down has to take that bit away again.
    for (int r = 0; r < RegionsManager::Instance().GetRegionCount(); ++r)
        for (const ParamRec& e : RegionsManager::Instance().GetRegion(r)->GetGroup().GetEntries())
            ASSERT_NE(e.param->GetFlags() & 0x200, 0u) << e.param->GetPath();
    EXPECT_TRUE(PumpUntil([&] { return !control.IsControlEnabled(); }, 1000));
    EXPECT_TRUE(w.LockedButton()->IsControlEnabled()) << "the way out of a locked preset stays open";

    Click(*w.HiddenButton());
    // Hidden adds 0x08 to the 0x04 already there, giving 0x0C, so the second request must not drop
    // the lock.
    EXPECT_TRUE(PumpUntil([&] { return UnitFlags(current) == 0x0C; })) << Unit("presets");
    Pump(100); // the unit's answers to the flag requests keep the switches where they are
    EXPECT_EQ(w.PresetHiddenSwitch()->GetValue(), 1.0);
    EXPECT_EQ(w.PresetLockedSwitch()->GetValue(), 1.0);

    Click(*w.LockedButton());
    Click(*w.HiddenButton());
    // The two clicks take away one bit each, and only the final 0 is waited for, as the order in
    // which the unit handles them does not matter.
    EXPECT_TRUE(PumpUntil([&] { return UnitFlags(current) == 0; })) << Unit("presets");
    EXPECT_EQ(P("InputA\\delayTime")->GetFlags() & 0x200, 0u);
    EXPECT_TRUE(PumpUntil([&] { return control.IsControlEnabled(); }, 1000));

    // The switches show what the preset list says of the current preset.
    PresetsManager::instance().setFlags(current, 0x08);
    // Called by hand because the fixture's device UI only counts list changes and does not pass
    // them to the window. With 0x08 in the list, hidden must read 1 and locked 0.
    w.PresetListChanged();
    EXPECT_EQ(w.PresetHiddenSwitch()->GetValue(), 1.0);
    EXPECT_EQ(w.PresetLockedSwitch()->GetValue(), 0.0);
    // The control is local to this test while the root belongs to the fixture, so it is detached
    // before it goes out of scope.
    host->Root().removeChildComponent(&control);
}
} // namespace
