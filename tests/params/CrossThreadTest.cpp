// Values arriving from the unit are applied on the receive thread while the GUI thread and the
// device watcher's idle pass read them. A reader that sees a change time must also see the value
// (or a later one) that went with it, or the idle pass would send a stale value and then forget it.

#include "ParamTestSupport.h"

#include <atomic>
#include <thread>

using qxtest::MakeDesc;

namespace {
class CrossThreadTest : public qxtest::ParamTest
{
};

TEST_F(CrossThreadTest, ChangeTimeNeverRunsAheadOfTheValue)
{
    const ParamDesc desc = MakeDesc(1, "level", PT_NUMBER, 0, 1000000, 0, 1000001);
    FloatParam p(&desc);
    constexpr uint32_t kStart = 1000;
    constexpr int kRounds = 20000;
    std::atomic<bool> done{false};
    std::atomic<int> staleReads{0};
    std::atomic<int> badFlags{0};

    std::thread receiver([&] {
        for (int i = 1; i <= kRounds; ++i)
        {
            host.now = kStart + uint32_t(i); // only this thread asks the clock
            p.SetValueRaw(double(i), false);
            // Flags from the unit are stored with the change-time switch off, as the device watcher does.
            p.TrackChanges(false);
            p.SetFlags(uint32_t(i) & 0xC0u);
            p.TrackChanges(true);
        }
        done = true;
    });

    while (!done)
    {
        const uint32_t time = p.GetLastChangeTime();
        const double value = p.GetValue();
        if (time > kStart && value < double(time - kStart))
            ++staleReads;
        if ((p.GetFlags() & ~0xC0u) != 0)
            ++badFlags;
        (void)p.IsTrackingChanges();
        (void)p.GetValueText();
    }
    receiver.join();

    EXPECT_EQ(staleReads.load(), 0);
    EXPECT_EQ(badFlags.load(), 0);
    EXPECT_EQ(p.GetValue(), double(kRounds));
    EXPECT_EQ(p.GetLastChangeTime(), kStart + uint32_t(kRounds));
}

// A text such as the status line is set by the link's threads while the GUI paints it: a reader
// gets one whole text, never a buffer being replaced (ThreadSanitizer and AddressSanitizer
// reported this on the status line).
TEST_F(CrossThreadTest, TextsSetOnOneThreadAreReadWholeOnAnother)
{
    const ParamDesc desc = MakeDesc(1, "status", PT_TEXT, 0, 1, 0, 1);
    StringParam p(&desc);
    const XString texts[] = {"connected", "receiving data from the unit, please wait a moment", "no connection..."};
    std::atomic<bool> done{false};
    std::thread link([&] {
        for (int i = 0; i < 20000; ++i)
            p.SetText(texts[i % 3].c_str(), false);
        done = true;
    });
    int torn = 0;
    while (!done)
    {
        const XString shown = p.GetValueText();
        const XString copy = p.GetText();
        for (const XString& t : {shown, copy})
            if (t != texts[0] && t != texts[1] && t != texts[2] && !t.empty())
                ++torn;
    }
    link.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(p.GetText(), texts[(20000 - 1) % 3]);
}
} // namespace
