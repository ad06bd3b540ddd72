/*
 * Sets up and tears down the surroundings in which tests drive editor windows: a cleared preset
 * list, cleared channel flags, a host window, a looper and, once Connect has run, a simulated unit
 * joined to the editor by a device link. Waiting goes through PumpUntil, which turns the looper,
 * the link and the GUI loop in the calling thread, so a test has to pump before it can see their
 * effects. Mouse events enter at the window's peer, and results on the unit are read back as text
 * from the simulator. Unit and UnitFlags need Connect first, because they dereference sim.
 */
#include "frontpanel/FlagWindowsFixture.h"

#include "device/LinkTiming.h"
#include "device/dispatch/DeviceCommWatcher.h"
#include "device/presets/PresetsManager.h"
#include "params/linking/RegionsManager.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/ParamTablesHost.h"
#include "runtime/XLooper.h"
#include "windows/base/SubWindow.h"
#include "windows/base/WindowLink.h"

#include <chrono>
#include <sstream>

namespace fptest {
namespace {
// The preset lock reads the preset list, as in the editor.
class PresetListHost : public qx::IParamTablesHost
{
public:
    bool GetPresetEntry(int32_t presetNumber, XString& name, int32_t& flags) override
    {
        Preset preset;
        // Preset numbers start at 1 and list positions at 0, so preset 1 reads position 0. On
        // failure name and flags keep the caller's values.
        if (!PresetsManager::instance().presetAt(presetNumber - 1, preset))
            return false;
        name = preset.name;
        flags = preset.flags;
        return true;
    }
};
} // namespace

void ClearChannelFlags()
{
    XList<XParamGroup*> channels;
    for (int i = 0; i < GetInputChannelCount(); ++i)
        channels.push_back(GetInputChannel(i));
    for (int i = 0; i < GetOutputChannelCount(); ++i)
        channels.push_back(GetOutputChannel(i));
    // Only the bits in 0x3C0 are dropped and the others survive: flags of 0x241 become 0x001.
    // Entries without a parameter are skipped.
    for (XParamGroup* group : channels)
        for (const ParamRec& entry : group->GetEntries())
            if (entry.param != nullptr)
                entry.param->SetFlags(entry.param->GetFlags() & ~uint32_t(0x3C0));
}

void FlagWindowsFixture::SetUpTestSuite()
{
    // Registered by address, so it is static to outlive this function and serve every test of the
    // suite.
    static PresetListHost presetHost;
    qx::SetParamTablesHost(&presetHost);
    // The compare copies the link keeps and the regions come with the program's parameter tree
    // (WindowsWorld), as in the editor.
}

void FlagWindowsFixture::SetUp()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "qxflags-XXXXXX").string();
    // mkdtemp writes the generated name over the X's in tmpl, so dir can be taken from it only
    // afterwards.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    qx::linkTiming() = qx::ShortLinkTiming();
    PresetsManager::instance().ensureEntries();
    PresetsManager::instance().resetAll();
    ClearChannelFlags();
    Set("QX1\\inputChansLinked", 0);
    Set("QX1_ZEBL\\CurrentPreset", 1);
    host = std::make_unique<HostWindow>(1000, 700);
    looper = new XLooper("Application");
    looper->StartupInit();
    ui.setPump([this] {
        looper->ProcessMessages(false);
        // The link is null until Connect creates it, and tests without a unit pump too.
        if (link)
            link->idleTick();
    });
}

void FlagWindowsFixture::TearDown()
{
    // The global pointer is withdrawn before the link dies. The link was built on a reference to
    // the manager, so it is shut down and destroyed first, then the manager, then the simulator.
    qx::win::SetDeviceLink(nullptr);
    if (link)
        link->shutdown();
    link.reset();
    manager.reset();
    if (sim)
        sim->stop();
    sim.reset();
    // Still null if SetUp stopped at its first assertion, since the test framework runs TearDown
    // even then.
    if (looper != nullptr)
        looper->Quit();
    looper = nullptr;
    host.reset();
    PresetsManager::instance().resetAll();
    ClearChannelFlags();
    // Runs after the preset list is reset, because the lock is worked out from that list.
    RegionsManager::Instance().ApplyPresetLock();
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::filesystem::remove_all(dir, ec);
}

void FlagWindowsFixture::Connect()
{
    qx::sim::SimConfig config;
    config.deviceDir = (dir / "devices").string();
    config.name = "unit";
    config.meterIntervalMs = 0;
    config.displayIntervalMs = 0;
    config.reenumerateMs = 30;
    sim = std::make_unique<qx::sim::SimServer>(config);
    XString error;
    ASSERT_TRUE(sim->start(error)) << error;
    manager = std::make_unique<UsbDeviceManager>();
    manager->setDeviceDirectory((dir / "devices").string());
    link = std::make_unique<DeviceLink>(ui, *manager);
    link->startUp(*looper);
    qx::win::SetDeviceLink(link.get());
    ASSERT_TRUE(PumpUntil([this] { return link->linkUp(); }, 8000)) << "the link came up";
    XString last;
    // Link up does not yet mean the list is there. Preset 80 must have a name other than "---" and
    // the watcher must have finished receiving.
    ASSERT_TRUE(PumpUntil(
        [&] {
            return PresetsManager::instance().nameOf(80, last) && last != "---" && !link->watcher().isReceivingAll();
        },
        10000))
        << "the unit's preset list was read";
    Pump(50);
}

void FlagWindowsFixture::Show(SubWindow& window)
{
    host->Root().addAndMakeVisible(window);
    window.setTopLeftPosition(0, 0);
    window.ShowWindow(true);
    Pump(30);
}

bool FlagWindowsFixture::PumpUntil(const std::function<bool()>& done, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The condition is tested before the deadline, so one that already holds returns true without
    // pumping, even with ms at 0.
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        looper->ProcessMessages(false);
        if (link)
            link->idleTick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
    }
    return true;
}

void FlagWindowsFixture::Pump(int ms)
{
    // The condition is never met, so the full time is spent pumping.
    PumpUntil([] { return false; }, ms);
}

void FlagWindowsFixture::Click(juce::Component& component)
{
    juce::Component* top = component.getTopLevelComponent();
    ASSERT_NE(top, nullptr);
    ASSERT_NE(top->getPeer(), nullptr);
    // The peer takes positions in the top-level component's coordinates, so the centre is
    // converted from the component's own.
    const auto pos = top->getLocalPoint(&component, component.getLocalBounds().getCentre()).toFloat();
    auto send = [top](juce::Point<float> p, juce::ModifierKeys mods) {
        top->getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, p, mods,
                                         juce::MouseInputSource::defaultPressure,
                                         juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    };
    // Move, press and release: the first event has no button down and brings the pointer over the
    // component before the press.
    send(pos, {});
    send(pos, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    send(pos, {});
    Pump(10);
}

juce::Component* FlagWindowsFixture::Cell(juce::TableListBox& table, int columnId, int row)
{
    table.scrollToEnsureRowIsOnscreen(row);
    // A table has components only for rows on screen, so the scroll and the update come before the
    // lookup, which can still return null.
    table.updateContent();
    Pump(5);
    return table.getCellComponent(columnId, row);
}

XString FlagWindowsFixture::Unit(const XString& line) { return sim->execute(line); }

int FlagWindowsFixture::UnitFlags(int presetNum)
{
    char code[8];
    // Numbers up to 20 look for a U code and higher ones for an F code counted from 1 again: 20
    // gives "U20 ", 21 gives "F01 " and 80 gives "F60 ".
    std::snprintf(code, sizeof code, presetNum <= 20 ? "U%02d " : "F%02d ",
                  presetNum <= 20 ? presetNum : presetNum - 20);
    std::istringstream lines(Unit("presets"));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(code, 0) == 0)
        {
            // The last "flags " in the line is used, so the same word inside a preset name does no
            // harm. The 6 skips its length, and atoi reads decimal digits, so "12" compares equal
            // to 0x0C.
            const size_t at = line.rfind("flags ");
            return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + 6);
        }
    return -1;
}
} // namespace fptest
