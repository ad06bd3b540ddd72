#pragma once
// The snapshot commands of the Hardware menu: "Snapshots..." (the list and its "Restore"),
// "Keep Snapshots" (the preference, checked while on), and the read-back check after a bulk
// write, which the application posts once the send has ended. GUI thread.

#include "runtime/commands/XCommand.h"

#include <functional>

namespace juce {
class Component;
}

namespace qx::app {

class UnitSnapshots;

class SnapshotsCmd : public XCommand
{
public:
    SnapshotsCmd(UnitSnapshots& snapshots, std::function<juce::Component*()> parent);
    XString Label() const override { return "Snapshots\xE2\x80\xA6"; }
    void Execute(XMessage* message) override;

private:
    UnitSnapshots& snapshots;
    std::function<juce::Component*()> parent;
};

class KeepSnapshotsCmd : public XCommand
{
public:
    KeepSnapshotsCmd() : XCommand("KeepSnapshotsCmd") {}
    XString Label() const override { return "Keep Snapshots"; }
    bool IsChecked() const override;
    void Execute(XMessage* message) override;
};

class VerifyUnitCmd : public XCommand
{
public:
    explicit VerifyUnitCmd(UnitSnapshots& s) : XCommand("VerifyUnitCmd"), snapshots(s) {}
    XString Label() const override { return "Verify Unit"; }
    void Execute(XMessage* message) override;

private:
    UnitSnapshots& snapshots;
};

} // namespace qx::app
