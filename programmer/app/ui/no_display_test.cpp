// brennik and its window program started without a display: one line on
// standard error in the stored language, status 1 and no abort; runs that
// need no window are not held back.
#include "platform/display_test_support.h"
#include "programmer/lang/display_phrases.h"
#include "programmer/lang/lang.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

namespace brennik {
namespace {

using platform::test::Ended;
using platform::test::runwithoutdisplay;
using platform::test::toolkitabort;

class NoDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        QDir(home.path()).mkpath("config");
    }
    void Language(int language)
    {
        QFile f(home.filePath("config/Brennik.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Settings]\nLanguage=" + QByteArray::number(language) + "\n");
    }
    Ended Start(const char* exe, const QStringList& args, const QStringList& extra = {})
    {
        return runwithoutdisplay(exe, args, home.path(), extra);
    }
    QTemporaryDir home;
};

TEST_F(NoDisplay, WindowRunsSaySoInTheStoredLanguage)
{
    for (const char* exe : {BRENNIK_EXE, BRENNIK_WINDOW_EXE}) {
        SCOPED_TRACE(exe);
        // Nothing stored yet: English, and the run stores nothing.
        Ended r = Start(exe, {});
        ASSERT_TRUE(r.normally) << r.err;
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, SayIn(LangEnglish, kNoDisplay) + "\n");
        EXPECT_EQ(r.err.find(toolkitabort), std::string::npos);
        EXPECT_FALSE(QFile::exists(home.filePath("config/Brennik.ini")));
        // Settings, device or port switches without -i still want the window.
        Language(LangFrench);
        r = Start(exe, {"-t67", "-o1"});
        ASSERT_TRUE(r.normally) << r.err;
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, SayIn(LangFrench, kNoDisplay) + "\n");
        Language(LangRussian);
        r = Start(exe, {}, {"DISPLAY=:31998"});
        ASSERT_TRUE(r.normally) << r.err;
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, SayIn(LangRussian, kDisplayUnreachable, {":31998"}) + "\n");
        QFile::remove(home.filePath("config/Brennik.ini"));
    }
    // A display that answers and refuses: the toolkit's failure, in the
    // same words, without an abort.
    const int number = 33000 + static_cast<int>(::getpid() % 1000);
    platform::test::ListeningSocket refusing(platform::test::x11socket(number), true);
    ASSERT_TRUE(refusing.ok());
    const std::string name = ":" + std::to_string(number);
    const Ended r = Start(BRENNIK_WINDOW_EXE, {}, {"DISPLAY=" + QString::fromStdString(name)});
    ASSERT_TRUE(r.normally) << r.err;
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(SayIn(LangEnglish, kDisplayUnreachable, {name}) + "\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(toolkitabort), std::string::npos) << r.err;
    // The line of that failure is made only then, in the stored language.
    Language(LangFrench);
    const Ended french = Start(BRENNIK_WINDOW_EXE, {}, {"DISPLAY=" + QString::fromStdString(name)});
    ASSERT_TRUE(french.normally) << french.err;
    EXPECT_EQ(french.status, 1);
    EXPECT_NE(french.err.find(SayIn(LangFrench, kDisplayUnreachable, {name}) + "\n"), std::string::npos)
        << french.err;
}

// A run without the window needs no display, but a platform named in
// QT_QPA_PLATFORM is used as named: one that needs a display none can give
// ends the run with one line in the stored language and status 1, never an
// abort.
TEST_F(NoDisplay, ARunWithoutTheWindowOnADisplayPlatformSaysSoWithoutAnAbort)
{
    Language(LangFrench);
    for (const char* exe : {BRENNIK_EXE, BRENNIK_WINDOW_EXE}) {
        for (const QStringList& extra : {QStringList{"QT_QPA_PLATFORM=xcb"}, QStringList{"QT_QPA_PLATFORM=xcb", "DISPLAY=:31998"}}) {
            SCOPED_TRACE(std::string(exe) + " " + extra.join(' ').toStdString());
            const Ended r = Start(exe, {"-i", "-t67", "-r"}, extra);
            ASSERT_TRUE(r.normally) << r.err;
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, SayIn(LangFrench, kNoDisplayForPlatform, {"xcb"}) + "\n");
        }
    }
    // A display that answers and refuses: the toolkit's failure in one line.
    const int number = 34000 + static_cast<int>(::getpid() % 1000);
    platform::test::ListeningSocket refusing(platform::test::x11socket(number), true);
    ASSERT_TRUE(refusing.ok());
    const Ended r = Start(BRENNIK_WINDOW_EXE, {"-i", "-t67", "-r"},
                          {"QT_QPA_PLATFORM=xcb", "DISPLAY=:" + QString::number(number)});
    ASSERT_TRUE(r.normally) << r.err;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("brennik: " + SayIn(LangFrench, kWindowLibraryStopped, {""}), 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

TEST_F(NoDisplay, HelpUsageErrorsAndRunsWithoutTheWindowNeedNone)
{
    for (const char* exe : {BRENNIK_EXE, BRENNIK_WINDOW_EXE}) {
        SCOPED_TRACE(exe);
        Ended r = Start(exe, {"--help"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out.rfind("Usage: brennik", 0), 0u);
        r = Start(exe, {"-z"});
        EXPECT_EQ(r.status, 2);
        r = Start(exe, {"-i"});
        EXPECT_TRUE(r.normally);
        EXPECT_EQ(r.status, 0) << r.err;
    }
}

}  // namespace
}  // namespace brennik
