#pragma once
// The change signal every parameter emits after notifying its watchers.

#include "runtime/XSignal.h"

class XParam;

/** Slots take the parameter that changed; receivers disconnect themselves when destroyed. */
using XParamChangeSignal = XSignal<XParam*>;
