#pragma once
// The preset commands of the "File" menu: store the current setting into a user preset, recall
// a preset, save every user preset to files, erase the user presets. Each first checks the link
// ("No Connection..."). They run on the GUI thread and talk to the user through IDeviceUI.

#include "device/dispatch/IReceivePresetHandler.h"
#include "runtime/XTypes.h"
#include "runtime/commands/XCommand.h"

#include <atomic>
#include <functional>
#include <memory>

class DeviceLink;
class UserPresetSavingMananger;

namespace qx {
/** Shows "No Connection..." and returns false when the link is down. */
bool RequireLink(DeviceLink& link);
} // namespace qx

class QX1StoreCmd : public XCommand
{
public:
    explicit QX1StoreCmd(DeviceLink& link);
    void Execute(XMessage* message) override;
    XString Label() const override { return "Store Preset..."; }

    /** The store procedure; `presetNum` (1 ... 20), when given, is the slot chosen in the store
        dialog. True when the unit confirmed the store (PresetStored); a store sent without that
        answer is said in a dialog and returns false with unconfirmed() set. */
    bool run(int32_t presetNum = -1);
    /** The last run sent StorePreset and the unit did not confirm it. */
    bool unconfirmed() const { return unconfirmed_; }

private:
    DeviceLink& link_;
    bool unconfirmed_ = false;
};

class QX1RecallCmd : public XCommand, public IReceivePresetHandler
{
public:
    enum class Outcome
    {
        None,
        NoLink,
        Cancelled,
        WaitingForStore, // the recall resumes when the store's read-everything has finished
        NoAnswer,        // the unit did not report the preset
        EmptyPreset,
        ConfigurationRefused,
        Recalled,
        Unconfirmed, // sent, but the unit did not confirm it holds the preset (it went away)
    };

    QX1RecallCmd(DeviceLink& link, QX1StoreCmd& store);
    void Execute(XMessage* message) override;
    XString Label() const override { return "Recall Preset..."; }

    /** The recall procedure; `presetNum` (1 ... 80), when given, is the preset chosen in the
        recall dialog. */
    Outcome run(int32_t presetNum = -1);
    /** "dvAd" with recall pending: goes on from the recall dialog. */
    void resume();
    /** "cPrf": the unit reported the preset to recall (GUI thread). */
    void confirmed(XMessage* message);

    Outcome lastOutcome() const { return outcome.load(); }

    // IReceivePresetHandler (receive thread)
    void onPresetInfo(int32_t presetNum, uint32_t config, const XString& name) override;
    void onPresetFlags(int32_t, uint32_t) override {}
    void onAllReceived() override {}

private:
    void recallFromDialog();

    DeviceLink& link_;
    QX1StoreCmd& store_;
    int32_t chosen_ = -1;
    std::atomic<bool> infoArrived{false};
    std::atomic<Outcome> outcome{Outcome::None};
};

class QX1SaveAllUserPresetCmd : public XCommand
{
public:
    using PresetWriter = std::function<XStatus(const XString& path)>;

    /** `writer` saves the current setting as a preset file. */
    QX1SaveAllUserPresetCmd(DeviceLink& link, PresetWriter writer);
    ~QX1SaveAllUserPresetCmd() override;
    void Execute(XMessage* message) override;
    XString Label() const override { return "Saving User Preset Preset..."; }

    /** Asks for a folder (unless `folder` is given), saves every user preset there, then reads
        everything back. False without a link or when the folder choice was cancelled. */
    bool run(const XString& folder = XString());
    UserPresetSavingMananger& manager() { return *manager_; }

private:
    DeviceLink& link_;
    std::unique_ptr<UserPresetSavingMananger> manager_;
};

class EraseFlashUserPresetsCmd : public XCommand
{
public:
    explicit EraseFlashUserPresetsCmd(DeviceLink& link);
    void Execute(XMessage* message) override;
    XString Label() const override { return "Erase User Presets"; }
    bool run();

private:
    DeviceLink& link_;
};

namespace qx {
/** Changes one flag bit (0x04 locked, 0x08 hidden) of preset n in the list and on the unit;
    for the current preset also asks the unit for its flags. False when n is not in the list. */
bool SetPresetFlag(DeviceLink& link, int32_t presetNum, int32_t bit, bool on);
} // namespace qx
