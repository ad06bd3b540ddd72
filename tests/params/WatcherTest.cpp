// Watcher subscriptions, notification order and re-entrancy, destruction and shutdown.

#include "ParamTestSupport.h"

#include "params/XParamGroup.h"

#include <atomic>
#include <thread>

using qxtest::MakeDesc;
using qxtest::RecordingWatcher;

namespace {
class WatcherTest : public qxtest::ParamTest
{
protected:
    ParamDesc desc = MakeDesc(1, "p", PT_NUMBER, 0, 10, 0, 11);
};

TEST_F(WatcherTest, NotifyNowAndRemovingOneOfTwoSubscriptions)
{
    FloatParam p(&desc);
    RecordingWatcher w;
    // The true argument delivers one change at once, before any value is set, and it carries the
    // subscription's own key.
    w.Watch(p, 11, true);
    ASSERT_EQ(w.received.size(), 1u);
    EXPECT_EQ(w.received[0].code, PN_VALUE_CHANGED);
    EXPECT_EQ(w.received[0].key, 11);

    // The same watcher under a second key is a separate subscription and does not replace the
    // first.
    w.Watch(p, 22, false);
    EXPECT_TRUE(p.HasWatcher(&w, 11));
    EXPECT_TRUE(p.HasWatcher(&w, 22));
    EXPECT_FALSE(p.HasWatcher(&w, 33));

    p.RemoveWatcher(&w); // the first subscription, whatever its key
    EXPECT_FALSE(p.HasWatcher(&w, 11));
    EXPECT_TRUE(p.HasWatcher(&w, 22));
    w.received.clear();
    // One message with key 22 shows that exactly one subscription was left; with both still in
    // place there would be two.
    p.SetValueRaw(3, true);
    ASSERT_EQ(w.received.size(), 1u);
    EXPECT_EQ(w.received[0].key, 22);
}

TEST_F(WatcherTest, NullWatcherAndShutdownAreIgnored)
{
    FloatParam p(&desc);
    p.AddWatcher(nullptr, 0, true);
    EXPECT_TRUE(p.GetWatchers().empty());

    RecordingWatcher w;
    w.Watch(p, 0, false);
    // During shutdown new subscriptions are dropped and nobody is notified, not even watchers that
    // were there before. The value itself is still stored.
    host.quitting = true;
    RecordingWatcher late;
    late.Watch(p, 0, true);
    EXPECT_FALSE(p.HasWatcher(&late, 0));
    p.SetValueRaw(4, true);
    EXPECT_TRUE(w.received.empty());
    EXPECT_EQ(p.GetValue(), 4.0);
    // Put back before the locals go, so that they are destroyed in the normal way.
    host.quitting = false;
}

TEST_F(WatcherTest, WatchersAreNotifiedInOrderThenTheSignal)
{
    FloatParam p(&desc);
    std::vector<int> order;
    RecordingWatcher a, b;
    a.onChange = [&](int32_t, XParam*, int32_t) { order.push_back(1); };
    b.onChange = [&](int32_t, XParam*, int32_t) { order.push_back(2); };
    a.Watch(p, 0, false);
    b.Watch(p, 0, false);
    XSlotReceiver receiver;
    // The signal fires after the whole watcher list, even though it was connected last here
    // anyway; it passes the parameter that changed.
    p.ChangeSignal().Connect(&receiver, [&](XParam* changed) {
        EXPECT_EQ(changed, &p);
        order.push_back(3);
    });
    p.SetValue(2, true);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));

    order.clear();
    // The second argument names a watcher to leave out, typically the one that caused the change.
    // It skips only that watcher: b and the signal still hear of it.
    p.NotifyWatchers(PN_STATE_CHANGED, &a);
    EXPECT_EQ(order, (std::vector<int>{2, 3}));
}

TEST_F(WatcherTest, WatcherMaySetParametersWhileNotified)
{
    FloatParam p(&desc), q(&desc);
    RecordingWatcher w, qWatcher;
    qWatcher.Watch(q, 0, false);
    w.onChange = [&](int32_t, XParam* changed, int32_t) {
        if (changed == &p)
        {
            q.SetValueRaw(p.GetValue(), true);
            // This nested call is what could loop forever. It ends because setting an equal value
            // notifies nobody.
            p.SetValueRaw(p.GetValue(), true); // same value: no second round
        }
    };
    w.Watch(p, 0, false);
    p.SetValueRaw(6, true);
    EXPECT_EQ(q.GetValue(), 6.0);
    EXPECT_EQ(qWatcher.Count(PN_VALUE_CHANGED), 1);
}

TEST_F(WatcherTest, WatcherMayUnsubscribeWhileNotified)
{
    FloatParam p(&desc);
    RecordingWatcher a, b;
    // Removes the subscription while the list is being walked, so the walk must cope with a list
    // that changes under it.
    a.onChange = [&](int32_t, XParam* changed, int32_t) { changed->RemoveWatcher(&a); };
    a.Watch(p, 0, false);
    b.Watch(p, 0, false);
    p.SetValueRaw(1, true);
    p.SetValueRaw(2, true);
    EXPECT_EQ(a.received.size(), 1u);
    // Leaves open whether b hears the round in which a left; it must hear at least one of the two
    // changes.
    EXPECT_GE(b.received.size(), 1u);
}

// A parameter is itself a watcher and passes on what it hears under its own name: the control gets
// the edit with derived as the sender, not source. The inner block makes the source go first,
// while the control is still listening.
TEST_F(WatcherTest, DerivedParameterReNotifiesButNotDestruction)
{
    RecordingWatcher control;
    FloatParam derived(&desc);
    control.Watch(derived, 5, false);
    {
        FloatParam source(&desc);
        source.AddWatcher(&derived, 0, false);
        source.SetValue(3, true);
        ASSERT_EQ(control.received.size(), 1u);
        EXPECT_EQ(control.received[0].code, PN_VALUE_EDITED);
        EXPECT_EQ(control.received[0].param, &derived);
    }
    // The source's destruction must not tell the control that *derived* went away.
    EXPECT_EQ(control.Count(PN_DESTROYED), 0);
}

TEST_F(WatcherTest, DestructionNotifiesAndLeavesTheRegistry)
{
    RecordingWatcher w;
    auto* p = new FloatParam(&desc);
    // The entry in the registry must go along with the object, otherwise the lookup at the end
    // would return a dangling pointer.
    ASSERT_TRUE(p->Register("WatcherTest\\Dying"));
    EXPECT_EQ(FindParam("WatcherTest\\Dying"), p);
    w.Watch(*p, 9, false);
    delete p;
    ASSERT_EQ(w.received.size(), 1u);
    EXPECT_EQ(w.received[0].code, PN_DESTROYED);
    EXPECT_EQ(w.received[0].key, 9);
    EXPECT_EQ(FindParam("WatcherTest\\Dying"), nullptr);
}

TEST_F(WatcherTest, TrackChangesIsPassedToWatchers)
{
    FloatParam follower(&desc), source(&desc); // the watcher outlives the watched
    source.AddWatcher(&follower, 0, false);
    source.TrackChanges(false);
    EXPECT_FALSE(follower.IsTrackingChanges());
    source.TrackChanges(true);
    EXPECT_TRUE(follower.IsTrackingChanges());
}

// One thread subscribes and unsubscribes while this one keeps changing the value. The counting
// watcher stays subscribed throughout, so it must receive each successful change exactly once,
// whatever happens to the list around it.
TEST_F(WatcherTest, ConcurrentSettersAndSubscribers)
{
    FloatParam p(&desc);
    std::atomic<int> delivered{0};
    RecordingWatcher counting;
    counting.onChange = [&](int32_t, XParam*, int32_t) { delivered.fetch_add(1); };
    counting.Watch(p, 0, false);
    std::atomic<bool> stop{false};
    std::thread subscriber([&] {
        std::vector<std::unique_ptr<RecordingWatcher>> watchers;
        for (int i = 0; i < 200; ++i)
        {
            // Removed watchers stay alive in the vector during the loop, so no two of them share
            // an address.
            watchers.push_back(std::make_unique<RecordingWatcher>());
            p.AddWatcher(watchers.back().get(), i, false);
            p.RemoveWatcher(watchers.back().get());
        }
        stop = true;
    });
    int sets = 0;
    // Runs until the subscriber has finished, and at least 200 times. Alternating 2.0 and 1.0
    // makes every call a real change, and the returned bool adds 1 to the sum for each.
    for (int i = 0; !stop || i < 200; ++i)
        sets += p.SetValueRaw(i % 2 ? 1.0 : 2.0, true);
    subscriber.join();
    EXPECT_EQ(delivered.load(), sets);
    EXPECT_EQ(p.GetWatchers().size(), 1u);
}
} // namespace

namespace {
// Reads the value inside the destruction notice. That works only if the notice is sent before the
// derived part of the parameter is torn down, since a base class destructor runs when that part is
// already gone. The text is kept in a string of its own because the parameter does not survive the
// callback.
class ValueReadingWatcher : public XHandler
{
public:
    void ParamChanged(int32_t code, XParam* param, int32_t) override
    {
        if (code == PN_DESTROYED)
            lastValue = param->GetValueText(); // the parameter is still whole here
    }
    XString lastValue;
};

TEST_F(WatcherTest, ParameterIsWholeWhileItsDestructionIsAnnounced)
{
    ValueReadingWatcher w;
    auto* p = new FloatParam(&desc);
    p->SetValueRaw(4, false);
    p->AddWatcher(&w, 0, false);
    delete p;
    EXPECT_EQ(w.lastValue, "4.00");
}
} // namespace

namespace {
// A parameter that watches another may be destroyed before or after it, announced or not
// (during shutdown nobody is told); neither side may keep a subscription to the other.
struct TeardownCase
{
    const char* name;
    // True deletes the watching parameter first, false the watched one.
    bool watcherFirst;
    // Applies to the first delete only; the flag is taken back before the second.
    bool quitting;
};

const TeardownCase kTeardownCases[] = {
    {"watcher first", true, false},
    {"watched first", false, false},
    {"watcher first, shutting down", true, true},
    {"watched first, shutting down", false, true},
};

TEST_F(WatcherTest, ParametersWatchingEachOtherGoInAnyOrder)
{
    for (const TeardownCase& c : kTeardownCases)
    {
        SCOPED_TRACE(c.name);
        auto* watched = new FloatParam(&desc);
        auto* derived = new FloatParam(&desc);
        RecordingWatcher control;
        control.Watch(*watched, 0, false);
        // Two subscriptions of one watcher, so a clean-up that stops after the first match is
        // caught.
        watched->AddWatcher(derived, 1, false);
        watched->AddWatcher(derived, 2, false);
        EXPECT_EQ(XParam::CountSubscriptions(derived), 2u);

        host.quitting = c.quitting;
        if (c.watcherFirst)
        {
            delete derived;
            host.quitting = false;
            // Only the control is left; notifying must not reach the deleted parameter.
            ASSERT_EQ(watched->GetWatchers().size(), 1u);
            EXPECT_EQ(watched->GetWatchers()[0].watcher, &control);
            watched->SetValueRaw(5, true);
            EXPECT_EQ(control.Count(PN_VALUE_CHANGED), 1);
            delete watched;
        }
        else
        {
            delete watched;
            host.quitting = false;
            // The watched parameter took both subscriptions with it, although under shutdown its
            // watcher was never told.
            EXPECT_EQ(XParam::CountSubscriptions(derived), 0u);
            delete derived;
        }
        EXPECT_EQ(XParam::CountSubscriptions(&control), 0u);
    }
}

TEST_F(WatcherTest, HandlerLeavesEveryParameterItStillWatches)
{
    FloatParam kept(&desc), other(&desc);
    auto* gone = new FloatParam(&desc);
    RecordingWatcher bystander;
    bystander.Watch(kept, 0, false);
    {
        XHandler handler("leaving");
        kept.AddWatcher(&handler, 1, false);
        kept.AddWatcher(&handler, 2, false);
        other.AddWatcher(&handler, 3, false);
        // The fourth subscription disappears with its parameter even though the handler hears
        // nothing, so the count below is 3 and the removal does not touch the deleted object.
        gone->AddWatcher(&handler, 4, false);
        host.quitting = true; // the handler is not told that gone goes
        delete gone;
        host.quitting = false;
        EXPECT_EQ(XParam::CountSubscriptions(&handler), 3u);
        // Removes every subscription of this handler on all parameters, two on kept and one on
        // other, and leaves those of other watchers alone.
        XParam::RemoveWatcherEverywhere(&handler);
        EXPECT_EQ(XParam::CountSubscriptions(&handler), 0u);
        EXPECT_FALSE(kept.HasWatcher(&handler, 1));
        EXPECT_FALSE(kept.HasWatcher(&handler, 2));
        EXPECT_TRUE(other.GetWatchers().empty());
    }
    EXPECT_TRUE(kept.HasWatcher(&bystander, 0));
}

TEST_F(WatcherTest, ProxyMayOutliveItsTargetAndSelectorDuringShutdown)
{
    ParamDesc selectorDesc = MakeDesc(2, "sel", PT_INTEGER, 0, 1, 0, 2);
    auto* target = new FloatParam(&desc);
    auto* selector = new FloatParam(&selectorDesc);
    auto* proxy = new XProxyParam();
    proxy->AddCandidate(target);
    proxy->SetSelector(selector);
    ASSERT_EQ(proxy->GetTarget(), target);
    // One subscription is for the target and one for the selector. Both must vanish with their
    // parameters, or deleting the proxy afterwards would reach into freed objects.
    EXPECT_EQ(XParam::CountSubscriptions(proxy), 2u);

    host.quitting = true;
    delete target;
    delete selector;
    EXPECT_EQ(XParam::CountSubscriptions(proxy), 0u);
    delete proxy;
    host.quitting = false;
}
} // namespace
