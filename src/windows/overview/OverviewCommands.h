#pragma once
// The copy and paste commands of the system overview's blocks: for every block with a clipboard
// slot and every channel of its kind, its copy and its paste command, registered with the
// command manager in the block's menu group (when there is a manager) for as long as the set
// lives.

#include <cstdint>
#include <memory>
#include <vector>

class CopyCmd;
class PasteCmd;
class XCommandManager;

class OverviewCommands
{
public:
    OverviewCommands();
    ~OverviewCommands();
    OverviewCommands(const OverviewCommands&) = delete;
    OverviewCommands& operator=(const OverviewCommands&) = delete;

    /** The commands of a slot and 0-based channel, or null. */
    CopyCmd* Copy(int32_t slot, int32_t channel) const;
    PasteCmd* Paste(int32_t slot, int32_t channel) const;
    int Count() const { return int(copies.size() + pastes.size()); }

private:
    XCommandManager* manager = nullptr;
    std::vector<std::unique_ptr<CopyCmd>> copies;
    std::vector<std::unique_ptr<PasteCmd>> pastes;
};
