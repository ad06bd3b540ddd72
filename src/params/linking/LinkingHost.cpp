/*
 * Defines the two confirmation texts and the access to the installed host, with a do-nothing
 * default behind it.
 */
#include "params/linking/LinkingHost.h"

#include <atomic>

namespace qx {

const ConfirmationDialog kEditModeChangeDialog = {
    "edit mode change",
    "Entering Standard-Edit mode will overwrite all linked inputs and outputs with the values"
    " of the first channel of the link pairs.\r\n\r\n"
    "Proceed?",
    "Yes",
    "No",
};

const ConfirmationDialog kConfigurationChangeDialog = {
    "configuration change",
    "This action will reset all settings with default values.\r\n"
    "Any unsaved changes will be lost.\r\n\r\n"
    "Proceed?",
    "Yes",
    "No",
};

namespace {

ILinkingHost g_defaultHost;
std::atomic<ILinkingHost*> g_host{nullptr};

} // namespace

ILinkingHost& GetLinkingHost()
{
    // Loaded once, so the null test and the returned reference use the same pointer even if
    // another thread installs a host meanwhile.
    ILinkingHost* host = g_host.load();
    return host != nullptr ? *host : g_defaultHost;
}

void SetLinkingHost(ILinkingHost* host) { g_host.store(host); }

} // namespace qx
