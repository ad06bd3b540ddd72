/*
 * Creates the shared timing on first call; callers get a mutable reference.
 */
#include "device/dispatch/DispatchTiming.h"

namespace qx {

DispatchTiming& dispatchTiming()
{
    static DispatchTiming timing;
    return timing;
}

} // namespace qx
