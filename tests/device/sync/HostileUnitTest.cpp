// A unit that sends what it should not: a CompareValue nobody asked for, odd preset numbers,
// names too long to read. The link keeps sending, the preset list ends and keeps what arrived.

#include "SyncFixture.h"

#include "device/presets/PresetReceiveThread.h"
#include "device/presets/PresetsManager.h"
#include "device/sync/LinkParams.h"
#include "params/XParam.h"

#include <chrono>
#include <sys/stat.h>

namespace synctest {
namespace {

namespace lp = qx::linkparams;

class HostileUnitTest : public SyncFixture
{
protected:
    /** Starts the unit with `faults` applied and connects, uploading from the unit. */
    void connectTo(const std::vector<std::pair<XString, XString>>& faults)
    {
        qx::sim::SimConfig config = unitConfig();
        for (const auto& [name, value] : faults)
        {
            qx::sim::FaultInjector f;
            f.settings = config.faults;
            XString error;
            ASSERT_TRUE(f.apply(name, value, error)) << error;
            config.faults = f.settings;
        }
        startUnit(config);
        ui_.answer("Qorvex Connect...", qx::kDialogYes);
        const auto start = std::chrono::steady_clock::now();
        startSession();
        connectMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        ASSERT_TRUE(L().isConnected());
    }

    static XString nameOf(int32_t n)
    {
        XString name;
        PresetsManager::instance().nameOf(n, name);
        return name;
    }

    long long connectMs = 0;
};

TEST_F(HostileUnitTest, CompareValueAfterTheReadEverythingDoesNotStopSending)
{
    // Wire 300 is a stored output value, 9999 no wire id at all.
    for (const char* wire : {"300", "9999"})
    {
        SCOPED_TRACE(wire);
        connectTo({{"stray-compare", wire}});
        ASSERT_TRUE(waitForReadAll(1));
        DeviceCommWatcher& w = L().watcher();
        ASSERT_TRUE(pumpUntil([&] { return w.strayCompareValues() > 0; }));
        EXPECT_TRUE(w.isReady());
        EXPECT_EQ(lp::Value("QX1\\enableChannelLinking"), 1.0);

        // A change of OUT 1's MUTE reaches the unit.
        XParam* mute = lp::Find("Output1\\outputMute");
        ASSERT_NE(mute, nullptr);
        const double wanted = mute->GetValue() == 0 ? 1 : 0;
        lp::Set("Output1\\outputMute", wanted);
        const int wireId = w.wireIdOf(mute);
        EXPECT_TRUE(pumpUntil([&] { return unitValue(wireId) == wanted; }, 3000)) << "the unit never got the mute";

        session_.reset();
        manager_ = std::make_unique<UsbDeviceManager>();
        manager_->setDeviceDirectory((dir_ / "devices").string());
        ui_.clear();
    }
}

TEST_F(HostileUnitTest, PresetListEndsWhateverNumbersTheUnitAnswersWith)
{
    struct Case
    {
        const char* fault;
        const char* value;
        std::vector<int32_t> missing; // empty with allMissing
        bool allMissing;
    };
    const Case cases[] = {
        {"preset-info-number", "0", {}, true},   // "not ready" for ever
        {"preset-info-number", "255", {}, true}, // a number outside the list
        {"preset-info-number", "7:0", {7}, false}, {"preset-info-number", "7:81", {7}, false},
        {"preset-info-number", "8:7", {8}, false}, // the answer repeats preset 7
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(XString(c.fault) + " " + c.value);
        PresetsManager::instance().resetAll();
        connectTo({{c.fault, c.value}});
        // The list read is bounded by its time limits, not by what the unit answers.
        const auto& t = qx::linkTiming();
        EXPECT_LT(connectMs, t.transferStallMs + 80 * t.presetAnswerLimitMs);
        const XList<int32_t> missing = L().presetReader().missing();
        if (c.allMissing)
        {
            EXPECT_EQ(missing.size(), 80u);
            EXPECT_EQ(nameOf(1), "---");
        }
        else
        {
            EXPECT_EQ(missing, c.missing);
            for (int32_t n : {1, 6, 9, 20, 21, 80})
                EXPECT_NE(nameOf(n), "---") << n;
            EXPECT_EQ(nameOf(c.missing[0]), "---");
        }
        session_.reset();
        manager_ = std::make_unique<UsbDeviceManager>();
        manager_->setDeviceDirectory((dir_ / "devices").string());
        ui_.clear();
    }
}

TEST_F(HostileUnitTest, AnUnreadableNameCostsThatPresetOnly)
{
    connectTo({{"preset-name", "9:" + XString(400, 'a')}}); // 200 bytes: beyond a packet's payload
    EXPECT_EQ(L().presetReader().missing(), (XList<int32_t>{9}));
    EXPECT_EQ(nameOf(9), "---");
    EXPECT_NE(nameOf(10), "---");
    EXPECT_NE(nameOf(80), "---");
}

TEST_F(HostileUnitTest, DeviceDirectoryOthersCanWriteToIsNotSearched)
{
    startUnit();
    const std::string devices = (dir_ / "devices").string();
    ASSERT_EQ(::chmod(devices.c_str(), 0777), 0);
    startLink();
    EXPECT_FALSE(L().linkUp());
    const auto shown = ui_.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].request.title, "USB Connection");
    EXPECT_EQ(shown[0].request.text.rfind("The device directory " + devices, 0), 0u) << shown[0].request.text;
    EXPECT_NE(shown[0].request.text.find("chmod 700 " + devices), XString::npos) << shown[0].request.text;
    EXPECT_EQ(manager_->directoryProblem(), manager_->errorText());

    // Made private again, the unit is found by the next reconnect attempt.
    ASSERT_EQ(::chmod(devices.c_str(), 0700), 0);
    EXPECT_TRUE(pumpUntil([&] { return L().linkUp(); }));
    EXPECT_EQ(manager_->directoryProblem(), "");
}

} // namespace
} // namespace synctest
