#include "platform/services.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace platform {
namespace {

// What a box of a run without a window writes to standard error.
std::string ErrorLine(MessageKind kind, const std::string& text)
{
    std::fflush(stderr);
    char name[] = "/tmp/unattendedXXXXXX";
    const int fd = mkstemp(name);
    const int saved = dup(2);
    dup2(fd, 2);
    UnattendedMessages messages;
    messages.show(kind, "Brennik", text, MessageButtons::Ok);
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string out(256, '\0');
    out.resize(size_t(pread(fd, out.data(), out.size(), 0)));
    close(fd);
    unlink(name);
    return out;
}

TEST(UnattendedMessages, LabelsEachLineOnce)
{
    EXPECT_EQ(ErrorLine(MessageKind::Error, "Brennik error: Cannot create file \"x\""),
              "Brennik error: Cannot create file \"x\"\n");
    EXPECT_EQ(ErrorLine(MessageKind::Error, "Cannot open port LPT1"), "Brennik error: Cannot open port LPT1\n");
    EXPECT_EQ(ErrorLine(MessageKind::Information, "two\nlines"), "Brennik information: two lines\n");
}

}  // namespace
}  // namespace platform
