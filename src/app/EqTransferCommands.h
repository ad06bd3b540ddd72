#pragma once
// "Import EQ..." and "Export EQ..." of the File menu: equaliser settings from and to the text
// files of room-measurement programs, for one channel at a time.

#include "runtime/XTypes.h"
#include "runtime/commands/XCommand.h"

#include <functional>

namespace juce {
class Component;
}

namespace qx::app {

struct EqTransferContext
{
    std::function<juce::Component*()> parent;
    std::function<void(const XString&)> status;
    /** Shown when a file cannot be used (title, text). */
    std::function<void(const XString&, const XString&)> error;
    /** Asked before the import changes a channel (and with it the unit while connected);
        false: nothing is imported. Unset: always true. */
    std::function<bool(const XString& cause)> beforeBulkWrite;
};

class ImportEqCmd : public XCommand
{
public:
    explicit ImportEqCmd(EqTransferContext context);
    XString Label() const override { return "Import EQ..."; }
    void Execute(XMessage*) override;
    /** The part after the file was chosen (tests call it with a path). */
    void ImportFrom(const XString& path);

private:
    EqTransferContext context;
    XString folder;
};

class ExportEqCmd : public XCommand
{
public:
    explicit ExportEqCmd(EqTransferContext context);
    XString Label() const override { return "Export EQ..."; }
    void Execute(XMessage*) override;

private:
    EqTransferContext context;
};

} // namespace qx::app
