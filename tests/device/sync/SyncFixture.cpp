/*
 * Gives each test a private temporary folder, a simulated unit and either a bare link or a whole
 * session, all driven from the test's own thread. SetUp installs a pump in the fake user
 * interface; waiting through pumpUntil runs it, which delivers looper messages and then ticks the
 * session or link. The unit is started separately, before or after the link, and both meet in the
 * "devices" folder. TearDown takes everything apart, users before what they use.
 */
#include "SyncFixture.h"

#include "device/firmware/UsbBootLoader.h"
#include "device/presets/PresetsManager.h"
#include "params/XParam.h"
#include "runtime/XLooper.h"
#include "runtime/XThread.h"

#include <chrono>
#include <cstdlib>
#include <sstream>

namespace synctest {

void SyncFixture::SetUp()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "qxsync-XXXXXX").string();
    // mkdtemp writes the final name over the six X's in tmpl, so dir_ can only be taken
    // afterwards.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;

    // The timing is shared by the whole process; TearDown puts this copy back so that one test's
    // limits do not reach the next.
    savedTiming = qx::linkTiming();
    qx::linkTiming() = qx::ShortLinkTiming();

    tree_ = std::make_unique<qx::ParamTree>();
    PresetsManager::instance().removeAll();
    PresetsManager::instance().ensureEntries();

    manager_ = std::make_unique<UsbDeviceManager>();
    manager_->setDeviceDirectory((dir_ / "devices").string());

    looper_ = new XLooper("Application");
    looper_->StartupInit();
    ui_.setPump([this] {
        looper_->ProcessMessages(false);
        inIdleTick = true;
        if (session_)
            session_->tick();
        else if (link_)
            link_->idleTick();
        inIdleTick = false;
    });
}

void SyncFixture::TearDown()
{
    // The session and the link were built on a reference to the manager, so both must be gone
    // before it is destroyed.
    session_.reset();
    if (link_)
        link_->shutdown();
    link_.reset();
    manager_.reset();
    if (sim_)
        sim_->stop();
    sim_.reset();
    if (looper_)
        looper_->Quit();
    looper_ = nullptr;
    tree_.reset();
    qx::SetInBootLoaderMode(false);
    qx::linkTiming() = savedTiming;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

qx::sim::SimConfig SyncFixture::unitConfig() const
{
    qx::sim::SimConfig c;
    c.deviceDir = (dir_ / "devices").string();
    c.name = "unit";
    c.meterIntervalMs = 0;
    c.displayIntervalMs = 0;
    c.reenumerateMs = 30;
    c.verbose = std::getenv("QX1_SIM_VERBOSE") != nullptr;
    return c;
}

void SyncFixture::startUnit(const qx::sim::SimConfig& config)
{
    if (sim_)
        sim_->stop();
    sim_ = std::make_unique<qx::sim::SimServer>(config);
    XString error;
    ASSERT_TRUE(sim_->start(error)) << error;
}

void SyncFixture::startLink()
{
    link_ = std::make_unique<DeviceLink>(ui_, *manager_);
    link_->setFirmwarePrompt([this] { ++firmwarePrompts; });
    if (beforeStartUp)
        beforeStartUp(*link_);
    link_->startUp(*looper_);
}

void SyncFixture::startSession(const XString& firmwareFolder)
{
    system = dir_ / "System";
    DeviceSession::Options options;
    options.systemFolder = system.string();
    options.firmwareFolder = firmwareFolder;
    options.applicationFolder = dir_.string();
    session_ = std::make_unique<DeviceSession>(ui_, options, *manager_);
    session_->start(*looper_);
}

void SyncFixture::dropLink()
{
    if (link_)
        link_->shutdown();
    link_.reset();
    manager_ = std::make_unique<UsbDeviceManager>();
    manager_->setDeviceDirectory((dir_ / "devices").string());
}

bool SyncFixture::pumpUntil(const std::function<bool()>& done, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done())
    {
        // The deadline is checked only after done() has failed, so a condition that already holds
        // succeeds even with ms at 0. A condition that is never true makes this a plain delay.
        if (std::chrono::steady_clock::now() > end)
            return false;
        ui_.wait(2);
    }
    return true;
}

XString SyncFixture::unit(const XString& line) { return sim_->execute(line); }

std::optional<double> SyncFixture::unitValue(int wireId)
{
    const XString answer = unit("get " + std::to_string(wireId));
    const size_t eq = answer.find(" = ");
    if (answer.rfind("ok", 0) != 0 || eq == XString::npos)
        return std::nullopt;
    // For "ok gain = -3", eq is the blank before the equals sign, and eq + 3 is where "-3" starts.
    return std::strtod(answer.c_str() + eq + 3, nullptr);
}

std::vector<int> SyncFixture::differingWireIds()
{
    std::vector<int> out;
    for (const auto& [wireId, param] : L().watcher().mainMapEntries())
    {
        if (qx::wire::IsNeverSentWireId(wireId))
            continue;
        const auto v = unitValue(wireId);
        if (!v)
            continue;
        const double mine = param->GetValue();
        // The tolerance is relative but never below 1e-4: a unit value of 200 allows 0.02, one of
        // 0.5 allows 0.0001.
        if (std::abs(mine - *v) > 1e-4 * std::max(1.0, std::abs(*v)))
            out.push_back(wireId);
    }
    return out;
}

bool SyncFixture::waitForReadAll(int count, int ms)
{
    // The count is a running total, so to await a further read callers pass the earlier total plus
    // one.
    return pumpUntil([&] { return L().readAllFinishedCount() >= count && !L().watcher().isReceivingAll(); }, ms);
}

} // namespace synctest
