// The Hardware menu's commands one by one against the simulated unit: each either does what it
// says or ends with one error dialog that says what did not happen.

#include "SyncFixture.h"

#include "device/firmware/FirmwareImages.h"
#include "device/firmware/HardwareCommands.h"
#include "device/firmware/UsbBootLoader.h"

namespace synctest {
namespace {

class HardwareMenuTest : public SyncFixture
{
protected:
    void SetUp() override
    {
        SyncFixture::SetUp();
        startUnit();
        XString error;
        ASSERT_TRUE(qx::FirmwareImages::writeGenerated((dir_ / "System").string(), 7, error)) << error;
        ui_.answer("Qorvex Connect...", qx::kDialogYes);
        startSession();
        ASSERT_TRUE(L().isConnected());
    }
    void TearDown() override
    {
        qx::SetInBootLoaderMode(false);
        SyncFixture::TearDown();
    }
    XList<XString> errors()
    {
        XList<XString> out;
        for (const auto& s : ui_.shown())
            if (s.request.kind == qx::DialogKind::Error)
                out.push_back(s.request.title + " " + s.request.text);
        return out;
    }
    void execute(const char* name)
    {
        ui_.clear();
        qx::HardwareCommand* c = session_->hardwareCommand(name);
        ASSERT_NE(c, nullptr) << name;
        c->Execute(nullptr);
    }
};

TEST_F(HardwareMenuTest, EachCommandOnAUnitThatIsGoneSaysSo)
{
    execute(qx::kEnterBootloaderCmd);
    ASSERT_EQ(errors(), XList<XString>{});
    ASSERT_TRUE(qx::InBootLoaderMode());
    ASSERT_TRUE(pumpUntil([&] { return L().manager().isOpen(); }));
    unit("unplug");
    ASSERT_TRUE(pumpUntil([&] { return !L().manager().isOpen(); }));
    for (const char* name : {qx::kEraseFlashCmd, qx::kUploadDSPCmd, qx::kUploadFactoryPresetDataCmd,
                             qx::kUploadAmplifierDataCmd, qx::kUploadAtmelCmd, qx::kExitBootloaderCmd})
    {
        SCOPED_TRACE(name);
        qx::SetInBootLoaderMode(true);
        execute(name);
        const XList<XString> said = errors();
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0].rfind("Error during Firmware Update: ", 0), 0u) << said[0];
        XString line = said[0]; // the boot loader's messages end with a line feed
        while (!line.empty() && line.back() == '\n')
            line.pop_back();
        EXPECT_EQ(line.find('\n'), XString::npos) << said[0];
    }
    // Entering the boot loader of a unit that is not there.
    qx::SetInBootLoaderMode(false);
    execute(qx::kEnterBootloaderCmd);
    EXPECT_EQ(errors(), XList<XString>{"Error during Firmware Update: No unit connected"});
}

} // namespace
} // namespace synctest
