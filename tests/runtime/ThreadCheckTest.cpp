// Thread roles: the main thread is the GUI thread, other threads have only the roles they take,
// a scoped role ends with its scope, and a check on the wrong thread ends the program.

#include "runtime/ThreadCheck.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

struct Roles
{
    bool gui = false;
    bool receive = false;
    bool worker = false;
};

Roles RolesHere()
{
    return {qx::IsThread(qx::ThreadKind::Gui), qx::IsThread(qx::ThreadKind::Receive),
            qx::IsThread(qx::ThreadKind::UsbWorker)};
}

TEST(ThreadCheck, RolesBelongToTheThreadsThatTookThem)
{
    const Roles main = RolesHere();
    EXPECT_TRUE(main.gui);
    EXPECT_FALSE(main.receive);
    EXPECT_FALSE(main.worker);

    Roles before, marked;
    std::thread other([&] {
        before = RolesHere();
        qx::MarkThisThread(qx::ThreadKind::UsbWorker);
        marked = RolesHere();
    });
    other.join();
    EXPECT_FALSE(before.gui);
    EXPECT_FALSE(before.worker);
    EXPECT_TRUE(marked.worker);
    EXPECT_FALSE(marked.gui);
    EXPECT_FALSE(RolesHere().worker) << "a role stays with its thread";
}

TEST(ThreadCheck, ScopedRoleEndsWithItsScope)
{
    {
        const qx::ScopedThreadRole receiving(qx::ThreadKind::Receive);
        EXPECT_TRUE(qx::IsThread(qx::ThreadKind::Receive));
        EXPECT_TRUE(qx::IsThread(qx::ThreadKind::Gui));
    }
    EXPECT_FALSE(qx::IsThread(qx::ThreadKind::Receive));
}

#if QX_THREAD_CHECKS_ON
TEST(ThreadCheckDeathTest, WrongThreadEndsTheProgramWithThePlace)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(QX_ASSERT_THREAD(Receive), "must run on the receive thread");
    EXPECT_DEATH(
        {
            std::thread other([] { QX_ASSERT_THREAD(Gui); });
            other.join();
        },
        "must run on the GUI thread");
}
#endif

} // namespace
