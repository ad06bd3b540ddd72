/*
 * Checks how a sender gets its answer: an XMessageTarget passes a message to the looper of a
 * handler, the handler calls SendReply, and the answer lands in the sender's reply object. The
 * rule behind most of the cases is that a waiting sender must be released even when no answer
 * comes, and then finds X_NO_REPLY in the reply. That covers a handler that ignores the message, a
 * looper with no thread and a port deleted under a queued message. The remaining cases look at
 * replies on bare ports and at the copy an invoker sends.
 */
#include "runtime/XHandler.h"
#include "runtime/XLooper.h"
#include "runtime/XMessage.h"
#include "runtime/XMessageCodes.h"
#include "runtime/XMessageTarget.h"
#include "runtime/XPort.h"
#include "runtime/XThread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {
constexpr uint32_t kAsk = XFourCC("ask ");
constexpr uint32_t kIgnore = XFourCC("ign ");
constexpr uint32_t kAnswer = XFourCC("ans ");

// Answers "ask" with "ans" carrying the question's value + 1; ignores "ign".
struct Answerer : XHandler
{
    Answerer() : XHandler("answerer") {}
    // Raised on the looper's thread and read by the test's thread, hence atomic. It counts each
    // message before its code is checked, so ignored ones are included.
    std::atomic<int> seen{0};
    void MessageReceived(XMessage* m) override
    {
        ++seen;
        if (m->what == kAsk)
        {
            XMessage reply(kAnswer);
            reply.AddInt32("v", m->FindInt32("v") + 1);
            m->SendReply(&reply, this);
        }
    }
};

// Adds the handler before the thread starts, so no message can arrive ahead of it. The destructor
// body runs before the members are destroyed, so Quit() is called while the handler still exists.
struct RunningLooper
{
    XLooper* looper = new XLooper("replyLooper");
    Answerer handler;
    RunningLooper()
    {
        looper->AddHandler(&handler);
        looper->Run();
    }
    ~RunningLooper() { looper->Quit(); }
};
} // namespace

TEST(Reply, SendAndWaitGetsTheAnswer)
{
    RunningLooper running;
    XMessageTarget target(&running.handler);
    XMessage ask(kAsk);
    ask.AddInt32("v", 41);
    XMessage reply;
    ASSERT_EQ(X_OK, target.SendMessage(&ask, &reply));
    EXPECT_EQ(kAnswer, reply.what);
    EXPECT_EQ(42, reply.FindInt32("v"));
    EXPECT_TRUE(reply.IsReply());
}

TEST(Reply, UnansweredMessageReleasesTheSenderWithNoReply)
{
    RunningLooper running;
    // Finds the handler by text, as looper name, backslash, handler name, in place of a pointer.
    XMessageTarget target("replyLooper\\answerer");
    XMessage ignored(kIgnore);
    // Starts with a code of its own, so the check below proves that SendMessage overwrote it.
    XMessage reply(123);
    // The send itself succeeds; that nobody answered shows only in the code of the reply.
    ASSERT_EQ(X_OK, target.SendMessage(&ignored, &reply));
    EXPECT_EQ(X_NO_REPLY, reply.what);
    EXPECT_EQ(1, running.handler.seen.load());
}

TEST(Reply, LooperWithoutThreadAnswersNoReplyAtOnce)
{
    XLooper idle("notRunning");
    Answerer handler;
    idle.AddHandler(&handler);
    XMessageTarget target(&handler);
    XMessage ask(kAsk);
    XMessage reply;
    // No thread would ever read the port, so waiting for an answer here would not end.
    ASSERT_EQ(X_OK, target.SendMessage(&ask, &reply));
    EXPECT_EQ(X_NO_REPLY, reply.what);
    EXPECT_EQ(1, PortCount(idle.Port())); // the message was still posted
}

TEST(Reply, SendOnTheTargetLoopersOwnThreadDispatchesDirectly)
{
    XLooper own("ownThread");
    Answerer handler;
    own.AddHandler(&handler);
    own.StartupInit(); // this thread drives the looper, like the application looper
    XMessageTarget target(&handler);
    XMessage ask(kAsk);
    ask.AddInt32("v", 1);
    XMessage reply;
    // The calling thread is the one that would have to read the port, so queueing the message and
    // waiting would block it on itself. The port count of 0 below fits the direct call.
    ASSERT_EQ(X_OK, target.SendMessage(&ask, &reply));
    EXPECT_EQ(2, reply.FindInt32("v"));
    EXPECT_EQ(0, PortCount(own.Port()));
    XMessage ignored(kIgnore);
    ASSERT_EQ(X_OK, target.SendMessage(&ignored, &reply));
    EXPECT_EQ(X_NO_REPLY, reply.what);
}

TEST(Reply, MessageDroppedWithItsPortReleasesTheSender)
{
    // A looper whose thread is stuck never reads its port; deleting the port must still
    // release a sender waiting for an answer.
    struct Stuck : XLooper
    {
        using XLooper::XLooper;
        std::atomic<bool> release{false};
        void MessageReceived(XMessage*) override
        {
            while (!release.load())
                XSleep(1);
        }
    };
    auto* looper = new Stuck("stuckLooper");
    looper->Run();
    looper->PostMessage(XFourCC("hold"));
    // Once the looper is dispatching, "hold" has left the port, so the count awaited further down
    // can only be the sender's message.
    while (looper->State() != X_LOOPER_DISPATCHING)
        XSleep(1);
    std::atomic<uint32_t> got{0};
    std::thread sender([&] {
        XMessageTarget target(looper);
        XMessage ask(kAsk);
        XMessage reply;
        target.SendMessage(&ask, &reply);
        got = reply.what;
    });
    // The question must already be queued when the port goes; deleting earlier would test a send
    // to a missing port instead.
    while (PortCount(looper->Port()) < 1)
        XSleep(1);
    DeletePort(looper->Port());
    sender.join();
    EXPECT_EQ(X_NO_REPLY, got.load());
    // Set only after the sender was released, which proves that the deletion did it and not the
    // looper. From here on the looper is looked up by name and its pointer is not used again.
    looper->release = true;
    while (FindLooper("stuckLooper"))
        XSleep(1);
}

TEST(Reply, SendReplyRules)
{
    XMessage local(kAsk);
    EXPECT_EQ(-1, local.SendReply(nullptr, nullptr)); // neither delivered nor wanting a reply

    // A delivered message answers once; a second answer is refused.
    const int32_t port = CreatePort("answers", 4);
    const int32_t inbox = CreatePort("inbox", 4);
    XMessage ask(kAsk);
    // Asks for the answer at "answers"; the 9 comes back below as the target of the reply.
    ask.Post(inbox, 3, port, 9);
    XMemory buffer;
    int32_t code = 0;
    ASSERT_EQ(X_OK, ReadPort(inbox, &code, buffer, 0));
    {
        XMessage received;
        ASSERT_EQ(X_OK, received.Unflatten(buffer.Data(), int32_t(buffer.Size())));
        EXPECT_TRUE(received.WantsReply());
        XMessage answer(kAnswer);
        EXPECT_EQ(X_OK, received.SendReply(&answer, nullptr));
        EXPECT_EQ(-1, received.SendReply(&answer, nullptr));
    } // answered: its destruction sends nothing more
    ASSERT_EQ(X_OK, ReadPort(port, &code, buffer, 0));
    XMessage reply;
    ASSERT_EQ(X_OK, reply.Unflatten(buffer.Data(), int32_t(buffer.Size())));
    EXPECT_EQ(kAnswer, reply.what);
    EXPECT_EQ(9, reply.target);
    // One answer was read above, so an empty port shows that neither the refused second answer nor
    // the destruction of the message added a packet.
    EXPECT_EQ(0, PortCount(port));
    DeletePort(port);
    DeletePort(inbox);
}

TEST(Reply, InvokerSendsACopyWithItsSource)
{
    XLooper looper("invokeLooper");
    struct Sink : XHandler
    {
        void* source = nullptr;
        void MessageReceived(XMessage* m) override { source = m->FindPointer("source"); }
    } sink;
    looper.AddHandler(&sink);
    XInvoker invoker(new XMessage(XFourCC("clik")), XMessageTarget(&sink));
    ASSERT_EQ(X_OK, invoker.Invoke());
    // This looper was never run, so its messages are handled here, on the test's own thread,
    // before the sink is checked.
    looper.ProcessMessages(false);
    EXPECT_EQ(&invoker, sink.source);
    // The source goes into the copy that is sent; the invoker's own message stays unchanged for
    // the next call.
    EXPECT_FALSE(invoker.Message()->HasItem("source"));
}
