#pragma once
// Process-wide flags of the runtime, set by the application's start-up and shutdown.

/** Set once shutdown begins; loopers stop pumping and parameters stop notifying. */
bool XQuitting();
void XSetQuitting(bool on);

/** Set for the whole initialisation; boot log lines are written only while it is set. */
bool XBooting();
void XSetBooting(bool on);
