#pragma once
// A simulated unit on a temporary device directory with a wire client attached. Meters and the
// display are off unless a test turns them on, so every packet a test sees is an answer.

#include "SimServer.h"
#include "WireClient.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace simtest {

class SimFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /** (Re)starts the unit with `config` (device dir and name filled in) and connects. */
    void startUnit(qx::sim::SimConfig config);
    qx::sim::SimConfig baseConfig() const;
    std::string folder() const { return (dir_ / "devices" / "unit").string(); }
    bool folderExists() const { return std::filesystem::exists(folder() + "/PIPE01"); }
    /** Waits until the unit's folder appears (true) or `ms` pass. */
    bool waitForFolder(bool present, int ms = 2000) const;
    /** Queries `wireId` and returns the unit's ParamValue for it. */
    std::optional<WirePacket> query(uint16_t wireId);

    std::filesystem::path dir_;
    std::unique_ptr<qx::sim::SimServer> server;
    WireClient client;
};

} // namespace simtest
