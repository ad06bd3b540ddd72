#pragma once
// The "Input Linking" window of one input block (mode 0 parametric EQ and high-pass, 1 graphic
// EQ, 2 delay): which parameters of that block are copied between input A and input B
// although the inputs are not linked. Shown while its window switch ("WndLinkInputPEQ",
// "WndLinkInputGEQ" or "WndLinkInputDelay") is 1; its link flag ("InputLinkPEQ\linkOn" ...)
// tells the owning input window whether the whole block is linked.

#include "windows/base/SubWindow.h"
#include "windows/frontpanel/InputChannelParametersModel.h"
#include "windows/frontpanel/InputChannelRegionsModel.h"

#include <memory>

class XParamGroup;

class InputParameterLinkWindow : public SubWindow
{
public:
    static constexpr const char* kTitle = "Input Linking";
    enum Mode : int
    {
        kParametricEq = 0,
        kGraphicEq = 1,
        kDelay = 2,
    };

    explicit InputParameterLinkWindow(int mode);
    ~InputParameterLinkWindow() override;

    int GetMode() const { return mode; }
    /** The owner's link flag: this window's own "linkOn" unless an owner set its own. */
    XParam* OwnerLinkFlag() const { return regionModel.OwnerLinkFlag(); }
    void SetOwnerLinkFlag(XParam* flag);
    /** The group of this window's own flag ("InputLinkPEQ", "InputLinkGEQ", "InputLinkDelay"). */
    static const char* GroupName(int mode);
    /** The id of its window switch in the "QX1" group. */
    static int32_t WindowSwitchId(int mode);

    juce::TableListBox* RegionTable() const { return regionTable.get(); }
    juce::TableListBox* ParametersTable() const { return parametersTable.get(); }
    InputChannelRegionsModel& RegionModel() { return regionModel; }
    InputChannelParametersModel& ParameterModel() { return parameterModel; }
    /** Both tables show the flags again. */
    void RefreshTables();

    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

protected:
    void Build() override;

private:
    void LinkingMayHaveChanged();

    int mode;
    std::unique_ptr<XParamGroup> params;
    InputChannelRegionsModel regionModel;
    InputChannelParametersModel parameterModel;
    std::unique_ptr<juce::TableListBox> regionTable;
    std::unique_ptr<juce::TableListBox> parametersTable;
    XList<XParam*> watched;
    double lastConfig = -1.0;
    double lastEditMode = -1.0;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
