#pragma once
// Channel linking's host: its two questions as dialogs, window refreshes, and the device
// link's part of a configuration change, all through the application object.
//
// Kept apart from the device link's headers: both define dialog-result constants of their
// own under the same names.

class QX1App;

namespace qx::app {
void InstallLinkingHost(QX1App& app);
void UninstallLinkingHost();
} // namespace qx::app
