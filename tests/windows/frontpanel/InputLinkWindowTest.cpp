// The input linking windows: shown and hidden through their window switches, the region's
// Link switch and the per-parameter Link switches clicked as a user does, the owning window's
// link flag, the links cleared when the configuration or the edit mode unlinks the inputs,
// and the link bit kept by a preset file.
#include "frontpanel/FlagWindowsFixture.h"

#include "documents/XParamDoc.h"
#include "params/linking/RegionsManager.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ParamIds.h"
#include "windows/frontpanel/FPModel.h"
#include "windows/frontpanel/InputParameterLinkWindow.h"
#include "windows/frontpanel/ListBoxButtonComponent.h"
#include "windows/frontpanel/RegionFlags.h"

namespace {
using fptest::FlagWindowsFixture;
namespace fp = qx::fp;

// Each test starts in configuration 0 with the global edit mode off, because configuration 2 and
// edit mode 1 both clear the input links. The helpers look into a window's tables for the row of a
// parameter and the Link switch of a row, so the tests can click what a user clicks and compare it
// with the flag bit on the parameters.
class InputLinkWindowTest : public FlagWindowsFixture
{
protected:
    void SetUp() override
    {
        FlagWindowsFixture::SetUp();
        Set("QX1_ZEBL\\globalEditMode", 0);
        Set("preset\\CurrentConfig", 0);
    }
    // The table's column ids run one above the model's column constants, since JUCE does not
    // accept 0 as a column id. A cell that holds another kind of component, or none, gives null.
    ListBoxButtonComponent* Switch(juce::TableListBox& table, int row)
    {
        return dynamic_cast<ListBoxButtonComponent*>(Cell(table, fp::kLinkColumn + 1, row));
    }
    // Rows are matched by parameter object and not by their text. A parameter the table does not
    // list gives -1, as any of input B's would, because the rows cover input A only.
    static int RowOf(InputParameterLinkWindow& w, const char* path)
    {
        for (int row = 0; row < w.ParameterModel().getNumRows(); ++row)
            if (w.ParameterModel().ParamOfRow(row) == P(path))
                return row;
        return -1;
    }
    static bool Linked(const char* path) { return (P(path)->GetFlags() & fp::kInputLinkFlag) != 0; }
};

TEST_F(InputLinkWindowTest, WindowSwitchesShowAndHideTheirWindows)
{
    // The mode doubles as the index of the region in RegionsManager, so one number picks both the
    // window and the region it is checked against.
    const struct
    {
        int mode;
        const char* windowSwitch;
        const char* region;
        const char* firstRow;
    } cases[] = {{0, "QX1\\WndLinkInputPEQ", "Input Parametric Equalizer / High-Pass Filter", "InputA\\"},
                 {1, "QX1\\WndLinkInputGEQ", "Input Graphic Equalizer", "InputA\\"},
                 {2, "QX1\\WndLinkInputDelay", "Input Delay", "InputA\\"}};
    for (const auto& c : cases)
    {
        InputParameterLinkWindow w(c.mode);
        // The window is added without being made visible, so when it shows up below, the window
        // switch has done it.
        host->Root().addChildComponent(w);
        EXPECT_EQ(w.Title(), "Input Linking");
        Set(c.windowSwitch, 1);
        Pump(20);
        ASSERT_TRUE(w.isVisible()) << c.windowSwitch;
        ASSERT_NE(w.RegionTable(), nullptr);
        EXPECT_EQ(w.RegionModel().getNumRows(), 1);
        EXPECT_EQ(w.RegionModel().CellText(0, fp::kNameColumn), c.region);
        // Input A's parameters only, one row each.
        const int all = RegionsManager::Instance().GetRegion(c.mode)->GetGroup().GetParamCount();
        EXPECT_EQ(w.ParameterModel().getNumRows(), all / 2);
        for (int row = 0; row < w.ParameterModel().getNumRows(); ++row)
            ASSERT_TRUE(juce::String(w.ParameterModel().ParamOfRow(row)->GetPath()).startsWith(c.firstRow));
        Set(c.windowSwitch, 0);
        Pump(20);
        EXPECT_FALSE(w.isVisible());
        w.ShowWindow(true); // and the other way round
        // Read without pumping the loop first: ShowWindow has to write the switch before it
        // returns.
        EXPECT_EQ(P(c.windowSwitch)->GetValue(), 1.0);
        w.ShowWindow(false);
        EXPECT_EQ(P(c.windowSwitch)->GetValue(), 0.0);
    }
}

TEST_F(InputLinkWindowTest, RegionLinkLinksEveryParameterUntilTheConfigurationUnlinksTheInputs)
{
    InputParameterLinkWindow w(InputParameterLinkWindow::kParametricEq);
    Show(w);
    XParam* ownerFlag = w.OwnerLinkFlag();
    ASSERT_NE(ownerFlag, nullptr);
    // The flag stands for the region as a whole: linking one parameter of it leaves the flag at 0,
    // as the next test checks.
    EXPECT_EQ(ownerFlag, P("InputLinkPEQ\\linkOn"));
    EXPECT_EQ(ownerFlag->GetValue(), 0.0);
    ListBoxButtonComponent* regionLink = Switch(*w.RegionTable(), 0);
    ASSERT_NE(regionLink, nullptr);
    EXPECT_FALSE(regionLink->State());

    Click(*regionLink);
    EXPECT_TRUE(fp::AllCarry(RegionsManager::Instance().GetRegion(0), fp::kInputLinkFlag));
    // Input B has no row in the window, yet its parameters must carry the bit as well. The delay
    // time belongs to another region and must stay out.
    EXPECT_TRUE(Linked("InputB\\Band3Gain"));
    EXPECT_FALSE(Linked("InputA\\delayTime"));
    EXPECT_EQ(ownerFlag->GetValue(), 1.0);
    EXPECT_EQ(P("theRegions\\PEQLock")->GetValue(), 1.0);
    EXPECT_TRUE(Switch(*w.ParametersTable(), RowOf(w, "InputA\\Band7Freq"))->State());

    // Configuration 1 keeps the inputs linked; configuration 2 unlinks them and clears the links.
    Set("preset\\CurrentConfig", 1);
    Pump(10);
    EXPECT_TRUE(Linked("InputA\\Band3Gain"));
    // Configuration 1 came first to show that a change of configuration alone does not clear the
    // links; it takes one that unlinks the inputs.
    Set("preset\\CurrentConfig", 2);
    Pump(10);
    // AnyCarries is the strict check here: one forgotten link would fail it, while a negated
    // AllCarry would let it pass.
    EXPECT_FALSE(fp::AnyCarries(RegionsManager::Instance().GetRegion(0), fp::kInputLinkFlag));
    EXPECT_EQ(ownerFlag->GetValue(), 0.0);
    EXPECT_FALSE(Switch(*w.RegionTable(), 0)->State());

    // Full-Edit unlinks them too.
    Set("preset\\CurrentConfig", 0);
    // The switch is fetched from the table again, because a JUCE table may replace its cell
    // components when it refreshes. Configuration 0 is back by now, so only the edit mode can
    // clear this link.
    Click(*Switch(*w.RegionTable(), 0));
    EXPECT_EQ(ownerFlag->GetValue(), 1.0);
    Set("QX1_ZEBL\\globalEditMode", 1);
    Pump(10);
    EXPECT_FALSE(Linked("InputB\\Band3Gain"));
    EXPECT_EQ(ownerFlag->GetValue(), 0.0);
}

TEST_F(InputLinkWindowTest, OneParameterLinkCopiesToInputBAndIsKeptByAPresetFile)
{
    // Configuration 2 leaves the inputs unlinked, so a value that reaches input B below can only
    // have come through the parameter's own link.
    Set("preset\\CurrentConfig", 2);
    InputParameterLinkWindow w(InputParameterLinkWindow::kParametricEq);
    Show(w);
    const int row = RowOf(w, "InputA\\Band3Gain");
    ASSERT_GE(row, 0);
    Click(*Switch(*w.ParametersTable(), row));
    EXPECT_TRUE(Linked("InputA\\Band3Gain"));
    EXPECT_TRUE(Linked("InputB\\Band3Gain"));
    EXPECT_FALSE(Linked("InputA\\Band3Freq"));
    // The region's switch and the owner's flag need the whole region linked, and one parameter is
    // not enough.
    EXPECT_FALSE(Switch(*w.RegionTable(), 0)->State());
    EXPECT_EQ(w.OwnerLinkFlag()->GetValue(), 0.0);

    // An edit of the linked parameter now reaches input B although the inputs are not linked.
    P("InputA\\Band3Gain")->SetValue(4.0, true);
    EXPECT_EQ(P("InputB\\Band3Gain")->GetValue(), 4.0);

    const juce::File file = juce::File(dir.string()).getChildFile("linked.qx1");
    {
        // Writing and reading use separate documents in separate blocks, so nothing held by the
        // writer can stand in for what the file contains.
        XParamDoc doc;
        doc.AddGroup(GetInputChannel(0));
        doc.AddGroup(GetInputChannel(1));
        ASSERT_EQ(doc.WriteFile(file.getFullPathName().toStdString()), X_OK);
    }
    // Without this the bits would still be set from the click, and the checks after loading would
    // pass even if the file had lost them.
    fptest::ClearChannelFlags();
    ASSERT_FALSE(Linked("InputA\\Band3Gain"));
    {
        XParamDoc doc;
        doc.AddGroup(GetInputChannel(0));
        doc.AddGroup(GetInputChannel(1));
        ASSERT_EQ(doc.Open(file.getFullPathName().toStdString()), X_OK);
    }
    EXPECT_TRUE(Linked("InputA\\Band3Gain"));
    EXPECT_TRUE(Linked("InputB\\Band3Gain"));
    EXPECT_FALSE(Linked("InputA\\Band3Freq"));
    // The load changed the flags on the parameters and not through the switches, so the tables are
    // refreshed before a switch is read.
    w.RefreshTables();
    EXPECT_TRUE(Switch(*w.ParametersTable(), row)->State());
    // Set back through the edit path while the link still holds, so input B returns to 0 together
    // with input A.
    P("InputA\\Band3Gain")->SetValue(0.0, true);
}
} // namespace
