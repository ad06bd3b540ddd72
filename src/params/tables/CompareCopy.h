#pragma once
// What the compare copies of the inputs and outputs share: how they are filled from a live
// channel, and the channel lists every group leaves when it is destroyed.

#include "params/XParamGroup.h"

#include <algorithm>

namespace qx {

/** Adds to compare a parameter for every parameter of live, with the same id and descriptor
    (the hooks are the live parameter's own copy, band numbers and read hooks included), each
    registered as "<name>\<descriptor name>" when name is not empty. Nothing for a null live. */
void FillCompareCopy(XParamGroup& compare, const XParamGroup* live, const XString& name);

/** Takes item out of a channel list. */
template <typename T> void ForgetChannel(XList<T*>& list, T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

} // namespace qx
