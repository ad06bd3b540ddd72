// Compare transfers: the unit's answer to PresetDataRequest, 499 CompareValues that fill the
// compare state. Only a transfer the editor asked for may switch sending and channel linking
// off, and every transfer gives both back however it ends.

#include "device/LinkTiming.h"
#include "params/tables/ParamIds.h"
#include "params/tables/GlobalParamGroups.h"
#include "device/dispatch/DeviceCommWatcher.h"
#include "params/ParamHost.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/tables/ParamTablesHost.h"
#include "runtime/XLog.h"

void DeviceCommWatcher::expectCompareTransfer()
{
    compareActivity = GetParamHost().Now();
    compareExpected = true;
}

bool DeviceCommWatcher::acceptCompareValue()
{
    // A value nobody asked for says nothing about a transfer: taking it as one would turn sending
    // off until a count that never comes, and every later edit would be lost.
    if (!compareExpected.load())
    {
        if (strayCompareValues_.fetch_add(1) == 0)
            LogStatus("ignored a CompareValue outside a compare transfer");
        return false;
    }
    compareActivity = GetParamHost().Now();
    return true;
}

void DeviceCommWatcher::endCompareTransfer()
{
    compareExpected = false;
    compareReceiving = false;
    compareCounter_ = 0;
    runningWireId_ = -1;
    if (XParam* linking = qx::FindAppParam(qx::AppId::enableChannelLinking))
        linking->SetValueRaw(1, true);
    ready_ = true;
}

bool DeviceCommWatcher::endStalledCompareTransfer()
{
    if (!compareExpected.load() ||
        GetParamHost().Now() - compareActivity.load() <= uint32_t(qx::linkTiming().transferStallMs))
        return false;
    if (!compareReceiving.load())
    {
        compareExpected = false; // the unit never answered the request
        return false;
    }
    LogStatus("compare transfer: no data for a while, %d values arrived", compareCounter_.load());
    endCompareTransfer();
    qx::GetParamTablesHost().SetStatusText("receiving Flash Compare Mode data incomplete");
    return true;
}
