/*
 * Runs a simulated unit inside the test process, in a temporary directory of its own, and connects
 * a wire client to it. startUnit() builds the server from a config, opens the client on the unit's
 * folder and returns once the unit reports the session. After that, tests can send messages
 * through the client and front-panel commands through the server. query() relies on this open
 * link.
 */
#include "SimFixture.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace simtest {

void SimFixture::SetUp()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "qx1sim-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
}

// The client and the server go before the directory, because their sockets live in it. The
// error_code overload keeps a failed removal from throwing.
void SimFixture::TearDown()
{
    client.close();
    if (server)
        server->stop();
    server.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

qx::sim::SimConfig SimFixture::baseConfig() const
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

void SimFixture::startUnit(qx::sim::SimConfig config)
{
    client.close();
    if (server)
        server->stop();
    server = std::make_unique<qx::sim::SimServer>(config);
    std::string error;
    ASSERT_TRUE(server->start(error)) << error;
    ASSERT_TRUE(client.open(folder()));
    // Front-panel commands only reach an editor whose session the unit has taken up.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (server->execute("status").find("editor=connected") == std::string::npos)
    {
        ASSERT_LT(std::chrono::steady_clock::now(), end) << "the unit never took the connection";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool SimFixture::waitForFolder(bool present, int ms) const
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end)
    {
        if (folderExists() == present)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return folderExists() == present;
}

// Each report for another wire id is dropped and starts a new one-second wait.
std::optional<WirePacket> SimFixture::query(uint16_t wireId)
{
    if (!client.send(6, le16(wireId)))
        return std::nullopt;
    // Reports the unit makes on its own (dirty state, meters) may come first.
    while (auto p = client.waitFor(5))
        if (p->u16(0) == wireId)
            return p;
    return std::nullopt;
}

} // namespace simtest
