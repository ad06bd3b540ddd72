/*
 * Hands out the installed state object, which is not owned or deleted here, or a static default.
 */
#include "gui/AppState.h"

#include <atomic>

namespace qx::gui {
namespace {
IAppState gDefaults;
std::atomic<IAppState*> gState{nullptr};
} // namespace

void SetAppState(IAppState* state) { gState.store(state); }

IAppState& GetAppState()
{
    IAppState* state = gState.load();
    return state != nullptr ? *state : gDefaults;
}

} // namespace qx::gui
