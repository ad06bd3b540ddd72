/*
 * Creates, registers and owns the copy and paste commands for the clipboard slots and their
 * channels. The manager is given plain pointers while the two vectors hold the ownership, so the
 * destructor must unregister the commands before the vectors release them. Copy and Paste search
 * by slot and channel and give null when there is no match.
 */
#include "windows/overview/OverviewCommands.h"

#include "params/clipboard/BlockClipboard.h"
#include "params/clipboard/CopyPasteCmd.h"
#include "runtime/commands/XCommandManager.h"

namespace {
constexpr int kMaxChannels = 6;
} // namespace

OverviewCommands::OverviewCommands() : manager(XCommandManager::Get())
{
    for (int32_t slot = 0; slot < qx::kClipboardSlots; ++slot)
    {
        const qx::ClipboardBlock* block = qx::FindClipboardBlock(slot);
        for (int32_t channel = 0; channel < kMaxChannels; ++channel)
        {
            auto copy = qx::MakeCopyCmd(slot, channel);
            auto paste = qx::MakePasteCmd(slot, channel);
            // Slots are tried with six channels whatever their kind, and a channel for which
            // either command cannot be made is skipped. Commands are thus kept only in pairs.
            if (!copy || !paste)
                continue;
            if (manager != nullptr)
            {
                manager->Register(copy.get(), block->menuGroup, "");
                manager->Register(paste.get(), block->menuGroup, "");
            }
            // Moving the unique_ptr does not move the command, so the pointer registered above
            // stays valid, even when the vector grows.
            copies.push_back(std::move(copy));
            pastes.push_back(std::move(paste));
        }
    }
}

OverviewCommands::~OverviewCommands()
{
    // The manager may have gone first at shutdown; it is only asked while it is still the one.
    if (manager == nullptr || XCommandManager::Get() != manager)
        return;
    for (auto& c : copies)
        manager->Unregister(c.get());
    for (auto& p : pastes)
        manager->Unregister(p.get());
}

CopyCmd* OverviewCommands::Copy(int32_t slot, int32_t channel) const
{
    for (const auto& c : copies)
        if (c->Slot() == slot && c->Channel() == channel)
            return c.get();
    return nullptr;
}

PasteCmd* OverviewCommands::Paste(int32_t slot, int32_t channel) const
{
    for (const auto& p : pastes)
        if (p->Slot() == slot && p->Channel() == channel)
            return p.get();
    return nullptr;
}
