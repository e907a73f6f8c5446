#include "platform/qt/start_notes.h"

#include "platform/qt/terminal_test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace platform {
namespace {

// Only the toolkit's note of a missing runtime folder is dropped: its other
// notes, of a runtime folder that is wrong too, still reach the terminal.
TEST(StartNotes, OnlyTheNoteOfAMissingRuntimeFolderIsDropped)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    dropRuntimeFolderNote();
    dropRuntimeFolderNote();   // a second call changes nothing
    const std::string terminal = test::TerminalDuring(dir.filePath("terminal").toStdString(), [] {
        qWarning("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'");
        qWarning("QStandardPaths: wrong permissions on runtime directory /tmp, 0777 instead of 0700");
        qWarning("something else");
    });
    EXPECT_EQ(terminal, "QStandardPaths: wrong permissions on runtime directory /tmp, 0777 instead of 0700\n"
                        "something else\n");
}

}  // namespace
}  // namespace platform
