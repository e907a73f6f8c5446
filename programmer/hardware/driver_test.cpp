#include "programmer/hardware/driver.h"

#include "platform/direct_port_io.h"
#include "platform/services.h"
#include "platform/system_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace brennik {
namespace {

TEST(Driver, ServiceOperationsMapToTheKernelsPortAccess)
{
    EXPECT_TRUE(IsWindowsNT());
    EXPECT_EQ(InstallDriverService(), 0);
    EXPECT_EQ(RemoveDriverService(), 0);
    // The start-up logic treats 0 and "already running" as success.
    EXPECT_EQ(StartDriverService(), platform::DirectPortIo::available() ? 0 : ENOSYS);

    const int r = OpenDriverDevice();
    auto& io = platform::directPortIo();
    if (r == 0) {
        EXPECT_TRUE(io.granted(0x3F8) && io.granted(0x3FF) && io.granted(0x378 + 0x402));
        EXPECT_FALSE(io.granted(0x3F7));
    } else {
        EXPECT_TRUE(r == EPERM || r == ENOSYS) << r;
        EXPECT_FALSE(io.granted(0x3F8));
    }
    EXPECT_EQ(StopDriverService(), 0);
    EXPECT_FALSE(io.granted(0x3F8));
}

// The text of the code asked for, and no box of its own (the caller shows
// one message that carries the text).
TEST(Driver, SystemErrorTextIsTheCodesTextWithoutABox)
{
    platform::RecordingMessages boxes;
    platform::setMessages(&boxes);
    errno = EACCES;
    const std::string text = GetSystemErrorText(EPERM);
    platform::setMessages(nullptr);

    EXPECT_EQ(text, platform::systemErrorText(EPERM));
    EXPECT_TRUE(boxes.boxes.empty());
}

}  // namespace
}  // namespace brennik
