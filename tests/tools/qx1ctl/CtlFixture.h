#pragma once
// A simulated unit on a temporary device directory, started in the test process, and the
// qx1ctl program run against it as a separate process with the link's short timing.

#include "SimServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ctltest {

struct CtlRun
{
    int code = -1;
    std::string out;
    std::string err;
};

class CtlFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    qx::sim::SimConfig unitConfig() const;
    void startUnit(const qx::sim::SimConfig& config);
    void startUnit() { startUnit(unitConfig()); }
    void stopUnit();

    /** qx1ctl with --device-dir of the fixture and the given arguments, in the fixture's folder. */
    CtlRun ctl(const std::vector<std::string>& args);
    /** qx1ctl with exactly these arguments. */
    CtlRun ctlRaw(const std::vector<std::string>& args);

    /** A control command on the simulated unit. */
    std::string unit(const std::string& line);
    /** The unit's value of a parameter path (from its "get" answer). */
    std::optional<double> unitValue(const std::string& path);

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    std::string deviceDir() const { return (dir_ / "devices").string(); }

    std::filesystem::path dir_;
    std::unique_ptr<qx::sim::SimServer> sim_;
    /** Above zero: the most bytes a run may write to one file, as if the disk were full there. */
    long fileSizeLimit_ = 0;
};

/** Number of lines of a text. */
size_t LineCount(const std::string& text);

} // namespace ctltest
