#include "device/LinkTiming.h"

namespace qx {

LinkTiming& linkTiming()
{
    static LinkTiming timing;
    return timing;
}

} // namespace qx
