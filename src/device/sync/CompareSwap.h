#pragma once
// Listen mode's exchange of the live setting and its compare copy.

class XHandler;

namespace qx {

/** Exchanges every value and flag word of both inputs, the six outputs and the preset header
    with their compare copies. The live side changes with its change time off and is then
    announced with 1000000 to every watcher except `except` (the device watcher), so nothing
    goes back to the unit, which switches its own memories. */
void SwapCompareState(XHandler* except);

} // namespace qx
