#pragma once
// The "System Overview" window: the whole signal chain as a grid of blocks, one per processing
// block and channel, inputs in the first four columns and outputs in the six after them. Each
// block summarises its block, opens the block's window on its channel when clicked, and copies
// and pastes the block's settings. Above the grid: the current preset and program name, and the
// lights of the document's and the unit's unsaved changes.

#include "windows/base/SubWindow.h"
#include "windows/overview/OverviewCommands.h"
#include "windows/overview/OverviewParams.h"

#include <memory>

class CompareModeText;
class OverviewBlock;
class XButton;
class XText;

namespace detail {
/** Holds the window's parameters and commands; a base listed before SubWindow, so that they
    outlive the window's views, which use them. */
struct OverviewHolder
{
    std::unique_ptr<OverviewParams> local;
    std::unique_ptr<OverviewCommands> commands;
};
} // namespace detail

class SystemOverviewWindow : private detail::OverviewHolder, public SubWindow
{
public:
    static constexpr const char* kTitle = "System Overview";
    static constexpr int kInputs = 2;
    static constexpr int kOutputs = 6;
    static constexpr int kInputColumns = 4;
    static constexpr int kOutputColumns = 6;
    /** The x of the ten columns and the y of the first row, the rows kRowPitch apart. */
    static constexpr int kColumnX[kInputColumns + kOutputColumns] = {9, 86, 163, 240, 319, 395, 470, 548, 628, 703};
    static constexpr int kFirstRowY = 57;
    static constexpr int kRowPitch = 52;

    SystemOverviewWindow();
    ~SystemOverviewWindow() override;

    OverviewParams* Params() const { return local.get(); }
    OverviewCommands& Commands() const { return *commands; }

    // Parts of the built window (null before the first showing).
    /** Input c (0..1)'s block in column 0..3: level, PEQ, GEQ, delay. */
    OverviewBlock* InputBlock(int column, int input) const;
    /** Output n (0..5)'s block in column 0..5: routing, crossover, EQ, delay, levels, response. */
    OverviewBlock* OutputBlock(int column, int output) const;
    XText* ProgramName() const { return programName; }
    XText* PresetText() const { return presetText; }
    XButton* DocumentLight() const { return documentLight; }
    XButton* UnitLight() const { return unitLight; }
    CompareModeText* CompareText() const { return compareText; }

    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

protected:
    void Build() override;

private:
    void AddBlock(OverviewBlock* block, int column, int row);

    OverviewBlock* inputs[kInputColumns][kInputs] = {};
    OverviewBlock* outputs[kOutputColumns][kOutputs] = {};
    XText* programName = nullptr;
    XText* presetText = nullptr;
    XButton* documentLight = nullptr;
    XButton* unitLight = nullptr;
    CompareModeText* compareText = nullptr;
    XList<XParam*> colours;
};
