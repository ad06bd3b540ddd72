// The presets window against the simulated unit: what the rows show, the Visible and Locked
// switches clicked as a user does and what reaches the unit's own preset list, the preset
// lock of the current preset, the list emptied when the unit is unplugged, and the messages
// the link hands on with preset numbers out of range.
#include "frontpanel/FlagWindowsFixture.h"

#include "device/presets/PresetsManager.h"
#include "device/dispatch/AppMessageCodes.h"
#include "gui/controls/XButton.h"
#include "params/linking/RegionsManager.h"
#include "runtime/XMessage.h"
#include "windows/base/WindowLink.h"
#include "windows/frontpanel/ListBoxButtonComponent.h"
#include "windows/presets/PresetsWindow.h"

namespace {
using fptest::FlagWindowsFixture;

// Table rows count from 0 and preset numbers from 1, so row 2 is preset 3. Flags reads the
// program's own list, while UnitFlags gives the simulated unit's; the tests compare the two to see
// whether a change got through.
class PresetsWindowTest : public FlagWindowsFixture
{
protected:
    // Gives null when the cell holds some other component. The tests look the switch up again
    // after a click instead of keeping the pointer, because the table may have replaced the cell's
    // component.
    ListBoxButtonComponent* Switch(PresetsWindow& w, int column, int row)
    {
        return dynamic_cast<ListBoxButtonComponent*>(Cell(w.Table(), column, row));
    }
    static int Flags(int n)
    {
        // Stays -1 if the manager writes nothing for this number, a value no test expects.
        int flags = -1;
        PresetsManager::instance().flagsOf(n, flags);
        return flags;
    }
};

TEST_F(PresetsWindowTest, RowsShowLocationNameAndConfiguration)
{
    PresetsWindow w;
    Show(w);
    PresetsManager& presets = PresetsManager::instance();
    ASSERT_EQ(w.Table().getModel()->getNumRows(), 80);
    const struct
    {
        // The 80 rows are 20 U locations followed by 60 F locations. The rows chosen are the first
        // and last of each group, where a wrong offset would show.
        int row;
        const char* location;
    } locations[] = {{0, "U01"}, {19, "U20"}, {20, "F01"}, {79, "F60"}};
    for (const auto& c : locations)
        EXPECT_EQ(w.Model().CellText(c.row, PWModel::kLocationColumn), c.location) << c.row;

    // Configurations 0 to 6 have names. -1 and 7 lie just outside at either end and must give
    // dashes.
    const struct
    {
        int config;
        const char* shown;
    } configs[] = {{-1, "---"}, {7, "---"}, {0, "2-Way Stereo + FR"}, {6, "4W Stereo-Mono Sub/LF"}};
    for (const auto& c : configs)
    {
        presets.setInfo(3, c.config, "Stage Left");
        EXPECT_EQ(w.Model().CellText(2, PWModel::kConfigColumn), c.shown) << c.config;
    }
    EXPECT_EQ(w.Model().CellText(2, PWModel::kNameColumn), "Stage Left");

    // A name longer than 32 characters is cut; control characters are shown as blanks.
    presets.setInfo(4, 1, XString("Tour\x01\x1b[2J") + XString(40, 'x'));
    // The name has 9 characters up to the J and 40 more, 49 in all, of which 32 remain. The two
    // control characters each become one blank, hence the two spaces after Tour.
    const juce::String shown = w.Model().CellText(3, PWModel::kNameColumn);
    EXPECT_EQ(shown.length(), 32);
    EXPECT_TRUE(shown.startsWith("Tour  [2J"));
    EXPECT_FALSE(shown.containsAnyOf(juce::String::charToString(0x1b) + juce::String::charToString(1)));
}

TEST_F(PresetsWindowTest, VisibleSwitchHidesAPresetOnTheUnitAndShowsItAgain)
{
    Connect();
    PresetsWindow w;
    Show(w);
    const int row = 2; // U03
    // Bit 0x08 means hidden, so the Visible switch is on while the bit is clear; the two always
    // read as opposites.
    ASSERT_EQ(UnitFlags(3) & 0x08, 0);
    ListBoxButtonComponent* visible = Switch(w, PWModel::kVisibleColumn, row);
    ASSERT_NE(visible, nullptr);
    EXPECT_TRUE(visible->State());

    Click(*visible);
    // The click changes the program's list at once, so this is checked without waiting. The unit
    // learns of it over the link, so the next check has to pump messages.
    EXPECT_EQ(Flags(3) & 0x08, 0x08);
    EXPECT_TRUE(PumpUntil([&] { return UnitFlags(3) == Flags(3); })) << Unit("presets");
    EXPECT_FALSE(Switch(w, PWModel::kVisibleColumn, row)->State());

    Click(*Switch(w, PWModel::kVisibleColumn, row));
    EXPECT_EQ(Flags(3) & 0x08, 0);
    EXPECT_TRUE(PumpUntil([&] { return UnitFlags(3) == Flags(3); })) << Unit("presets");
    EXPECT_TRUE(Switch(w, PWModel::kVisibleColumn, row)->State());
}

TEST_F(PresetsWindowTest, LockingTheCurrentPresetLocksTheRegionsAndTheirControls)
{
    Connect();
    // The preset number counts from 1, so the clicks below use row current - 1.
    const int current = int(P("QX1_ZEBL\\CurrentPreset")->GetValue());
    ASSERT_GE(current, 1);
    PresetsWindow w;
    Show(w);
    // Stands in for a control of some other window, bound to a region parameter, to show that the
    // lock reaches beyond the presets table.
    XButton control("RegionControl");
    host->Root().addAndMakeVisible(control);
    control.setBounds(900, 600, 20, 20);
    control.SetParam(P("InputA\\Band3Gain"));
    ASSERT_TRUE(control.IsControlEnabled());
    // Taken before the click so that an answer arriving at any time after it counts as a change.
    const int answersBefore = ui.listChanges.load();

    Click(*Switch(w, PWModel::kLockedColumn, current - 1));
    EXPECT_EQ(Flags(current) & 0x04, 0x04);
    EXPECT_TRUE(PumpUntil([&] { return UnitFlags(current) == Flags(current); })) << Unit("presets");
    // The unit answered the flags request that follows a change of the current preset.
    EXPECT_TRUE(PumpUntil([&] { return ui.listChanges.load() > answersBefore; }));
    EXPECT_EQ(P("QX1\\currentPresetLockMode")->GetValue(), 1.0);
    // Bit 0x200 is the lock on a parameter and must be on in every entry of every region. ASSERT
    // stops at the first one missing and names it by its path.
    for (int r = 0; r < RegionsManager::Instance().GetRegionCount(); ++r)
        for (const ParamRec& e : RegionsManager::Instance().GetRegion(r)->GetGroup().GetEntries())
            ASSERT_NE(e.param->GetFlags() & 0x200, 0u) << e.param->GetPath();
    EXPECT_TRUE(PumpUntil([&] { return !control.IsControlEnabled(); }, 1000));

    Click(*Switch(w, PWModel::kLockedColumn, current - 1));
    // The first half can hold only if bit 0x04 is clear on the unit, and the second then requires
    // the program's list to match, so both sides must be unlocked.
    EXPECT_TRUE(PumpUntil(
        [&] { return UnitFlags(current) == (Flags(current) & ~0x04) && Flags(current) == UnitFlags(current); }));
    EXPECT_EQ(P("InputA\\Band3Gain")->GetFlags() & 0x200, 0u);
    EXPECT_TRUE(PumpUntil([&] { return control.IsControlEnabled(); }, 1000));
    // The control is a local of this test while the host belongs to the fixture, so it is taken
    // out before it goes out of scope.
    host->Root().removeChildComponent(&control);
}

TEST_F(PresetsWindowTest, UnpluggingTheUnitEmptiesEveryRow)
{
    Connect();
    PresetsWindow w;
    Show(w);
    // 0x0C marks preset 5 as hidden and locked, the opposite of what row 4 must show at the end.
    // Without it, the two switch checks could pass on a list that was never cleared.
    PresetsManager::instance().setFlags(5, 0x0C);
    Unit("unplug");
    ASSERT_TRUE(PumpUntil([&] { return !link->linkUp(); }, 8000));
    // Losing the link and emptying the list are waited for separately, as the second may follow
    // the first with a delay.
    ASSERT_TRUE(PumpUntil([&] { return w.Model().CellText(0, PWModel::kNameColumn) == "---"; }, 8000));
    for (int row = 0; row < 80; ++row)
    {
        EXPECT_EQ(w.Model().CellText(row, PWModel::kNameColumn), "---") << row;
        EXPECT_EQ(w.Model().CellText(row, PWModel::kConfigColumn), "---") << row;
    }
    EXPECT_TRUE(Switch(w, PWModel::kVisibleColumn, 4)->State());
    EXPECT_FALSE(Switch(w, PWModel::kLockedColumn, 4)->State());
}

// A toggle without a link still changes the list and the region locks; nothing is sent.
TEST_F(PresetsWindowTest, ToggleWithoutALinkChangesTheListAndTheRegionLocks)
{
    PresetsWindow w;
    Show(w);
    // Preset 7 is made the current one because the region locks follow the lock of the current
    // preset; its row is 6.
    Set("QX1_ZEBL\\CurrentPreset", 7);
    Click(*Switch(w, PWModel::kLockedColumn, 6));
    EXPECT_EQ(Flags(7), 0x04);
    EXPECT_NE(P("InputA\\Band3Gain")->GetFlags() & 0x200, 0u);
    Click(*Switch(w, PWModel::kVisibleColumn, 6));
    // The lock bit 0x04 from the first click must survive the second, which adds 0x08, so the
    // flags read 0x0C.
    EXPECT_EQ(Flags(7), 0x0C);
}

TEST_F(PresetsWindowTest, MessagesWithPresetNumbersOutsideTheListChangeNothing)
{
    Connect();
    PresetsWindow w;
    Show(w);
    // Puts name, configuration and flags of all 80 presets into one text, so a single comparison
    // shows a change in any row.
    auto list = [] {
        XString all;
        for (int row = 0; row < 80; ++row)
        {
            Preset p;
            PresetsManager::instance().presetAt(row, p);
            all += p.name + "|" + std::to_string(p.config) + "|" + std::to_string(p.flags) + "\n";
        }
        return all;
    };
    const XString listBefore = list();
    const XString unitBefore = Unit("presets");
    // 0 and 81 are the nearest numbers outside 1 to 80; -5 and 1000 lie further off on either
    // side.
    for (int n : {0, 81, -5, 1000})
    {
        XMessage info(qx::appmsg::kPresetInfo);
        info.AddInt32("presetNum", n);
        info.AddInt32("presetConfig", 3);
        info.AddString("presetName", "Intruder");
        // Given straight to the link's handler, so the numbers arrive as they are without the unit
        // having to send them.
        link->MessageReceived(&info);
        XMessage flags(qx::appmsg::kPresetFlags);
        flags.AddInt32("presetNum", n);
        flags.AddInt32("presetFlags", 0x0C);
        link->MessageReceived(&flags);
        XMessage stored(qx::appmsg::kPresetStored);
        stored.AddInt32("presetNum", n);
        link->MessageReceived(&stored);
    }
    // Leaves time for anything wrongly passed on to reach the unit before its list is compared.
    Pump(100);
    EXPECT_EQ(list(), listBefore);
    EXPECT_EQ(Unit("presets"), unitBefore);
}
} // namespace
