#pragma once
// Shared fixtures of the parameter tests: a host with a settable clock that counts document
// marks, and a handler that records the notifications it receives.

#include "params/ParamHost.h"
#include "params/XParam.h"
#include "runtime/XHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace qxtest {
class FakeHost : public IParamHost
{
public:
    uint32_t Now() override { return now; }
    bool IsShuttingDown() override { return quitting; }
    void MarkDocumentModified() override { ++modifiedMarks; }

    uint32_t now = 1000;
    bool quitting = false;
    int modifiedMarks = 0;
};

struct Notification
{
    int32_t code;
    XParam* param;
    int32_t key;
};

class RecordingWatcher : public XHandler
{
public:
    RecordingWatcher() : XHandler("recorder") {}
    // Parameters outliving the watcher must not notify a destroyed handler; the ones that went
    // before it (announced or not) have already dropped it.
    ~RecordingWatcher() override { XParam::RemoveWatcherEverywhere(this); }
    /** Subscribes; the subscription ends with the watcher at the latest. */
    void Watch(XParam& param, int32_t key, bool notifyNow) { param.AddWatcher(this, key, notifyNow); }
    void ParamChanged(int32_t code, XParam* param, int32_t key) override
    {
        received.push_back({code, param, key});
        if (onChange)
            onChange(code, param, key);
    }
    int Count(int32_t code) const
    {
        int n = 0;
        for (const auto& r : received)
            n += r.code == code;
        return n;
    }

    std::vector<Notification> received;
    std::function<void(int32_t, XParam*, int32_t)> onChange;
};

/** Installs a FakeHost for the lifetime of a test. */
class ParamTest : public ::testing::Test
{
protected:
    void SetUp() override { SetParamHost(&host); }
    void TearDown() override { SetParamHost(nullptr); }

    FakeHost host;
};

inline ParamDesc MakeDesc(int32_t id, const char* name, int32_t type, double min, double max, double def, int32_t steps,
                          uint32_t flags = 0, const ParamHooks* hooks = nullptr)
{
    ParamDesc d;
    d.id = id;
    std::strncpy(d.name, name, sizeof d.name - 1);
    d.type = type;
    d.min = min;
    d.max = max;
    d.def = def;
    d.steps = steps;
    d.flags = flags;
    d.hooks = hooks;
    return d;
}
} // namespace qxtest
