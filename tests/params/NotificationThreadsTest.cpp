// A watcher that takes its time on its own thread must not hold up the notifications other
// threads make meanwhile (the receive thread applies the unit's values while the GUI thread
// runs its watchers), and a watcher that leaves during a notification pass is not called again.

#include "ParamTestSupport.h"

#include "runtime/XLooper.h"
#include "runtime/XMessage.h"

#include <chrono>
#include <future>

using qxtest::MakeDesc;

namespace {
constexpr uint32_t kChange = XFourCC("chng");

/** Lives on a looper thread; a change it makes there reaches it directly, and it then waits
    until the test lets it go. */
class SlowWatcher : public XHandler
{
public:
    explicit SlowWatcher(XParam& p) : XHandler("slow"), param(p) {}
    ~SlowWatcher() override { XParam::RemoveWatcherEverywhere(this); }
    void MessageReceived(XMessage* message) override
    {
        if (message->what == kChange)
            param.SetValue(param.GetValue() + 1, true);
        else
            XHandler::MessageReceived(message);
    }
    void ParamChanged(int32_t, XParam*, int32_t) override
    {
        entered.set_value();
        release.wait_for(std::chrono::seconds(5));
    }

    XParam& param;
    std::promise<void> entered;
    std::shared_future<void> release;
};

class NotificationThreadsTest : public qxtest::ParamTest
{
protected:
    ParamDesc desc = MakeDesc(1, "p", PT_NUMBER, 0, 100, 0, 101);
};

TEST_F(NotificationThreadsTest, ASlowWatcherOnItsThreadDoesNotHoldUpOtherThreads)
{
    FloatParam slowSide(&desc);
    FloatParam meter(&desc);
    std::promise<void> go;
    auto* looper = new XLooper("slowLooper");
    SlowWatcher slow(slowSide);
    slow.release = go.get_future().share();
    looper->AddHandler(&slow);
    looper->Run();
    slowSide.AddWatcher(&slow, 0, false);
    qxtest::RecordingWatcher plain; // no looper: called on whichever thread notifies
    plain.Watch(meter, 0, false);

    auto entered = slow.entered.get_future();
    slow.PostMessage(kChange);
    ASSERT_EQ(entered.wait_for(std::chrono::seconds(5)), std::future_status::ready);

    // While the slow watcher runs, another thread's change is delivered at once.
    auto applied = std::async(std::launch::async, [&] { meter.SetValue(42, true); });
    const auto status = applied.wait_for(std::chrono::seconds(2));
    go.set_value();
    EXPECT_EQ(status, std::future_status::ready) << "the other thread waited for the slow watcher";
    applied.wait();
    EXPECT_EQ(plain.Count(PN_VALUE_EDITED), 1);
    looper->Quit();
}

TEST_F(NotificationThreadsTest, AWatcherLeavingDuringAPassIsNotCalledAgain)
{
    FloatParam p(&desc);
    qxtest::RecordingWatcher first, second, third;
    first.Watch(p, 1, false);
    second.Watch(p, 2, false);
    third.Watch(p, 3, false);
    first.onChange = [&](int32_t, XParam*, int32_t) {
        p.RemoveWatcher(&second);
        p.AddWatcher(&first, 4, false); // told from the next change on
    };
    p.SetValue(5, true);
    EXPECT_EQ(first.received.size(), 1u);
    EXPECT_TRUE(second.received.empty());
    EXPECT_EQ(third.received.size(), 1u);
    first.onChange = nullptr;
    p.SetValue(6, true);
    EXPECT_EQ(first.received.size(), 3u); // keys 1 and 4
}
} // namespace
