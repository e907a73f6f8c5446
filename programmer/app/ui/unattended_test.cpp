// Unattended runs as whole processes: settings seeded in a folder of their
// own, no display (the program picks a platform of its own with -i),
// exit status and standard error checked.  The device runs go through the
// bench twin of the program (a virtual JDM board with a 16F84 on Com1).
#include <gtest/gtest.h>

#include "programmer/app/image_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

struct Outcome {
    int status = -1;
    QString err;
    QString out;
};

class Unattended : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath("config");
        Seed("[Settings]\nProgrammer=0\nPort=Com1\nDevice=67\nProgging=0\n");
        Write("in.hex", ":0400000001020304F2\n:00000001FF\n");
    }
    void Seed(const QByteArray& ini) { Write("config/Brennik.ini", ini); }
    void Write(const QString& name, const QByteArray& text)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray Read(const QString& name)
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    Outcome Start(const char* exe, const QStringList& args, bool bench = false, bool runtimeDir = true)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        if (runtimeDir)
            env.insert("XDG_RUNTIME_DIR", dir.path());
        else
            env.remove("XDG_RUNTIME_DIR");
        if (bench) {
            env.insert("BRENNIK_TEST_BENCH", benchName);
            env.insert("BRENNIK_TEST_IMAGE", dir.filePath("chip.txt"));
            if (QFile::exists(dir.filePath("chip-before.txt")))
                env.insert("BRENNIK_TEST_CHIP", dir.filePath("chip-before.txt"));
        }
        for (const QString& name : extraEnv.keys()) env.insert(name, extraEnv.value(name));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(workDir.isEmpty() ? dir.path() : workDir);
        if (childSetup) p.setChildProcessModifier(childSetup);
        p.start(exe, args);
        Outcome r;
        // A run on the bench programs and verifies a whole chip: under the
        // sanitizers, beside the other tests, that takes tens of seconds.
        if (!p.waitForFinished(bench ? 120000 : 30000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "did not end in time: " << args.join(' ').toStdString();
            return r;
        }
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.err = QString::fromUtf8(p.readAllStandardError());
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        return r;
    }
    // Loads a stand-in library into every start; a sanitized build's runtime
    // then is not the first library, which it must be told to accept.
    void Preload(const char* lib)
    {
        extraEnv.insert("LD_PRELOAD", lib);
        extraEnv.insert("ASAN_OPTIONS", qEnvironmentVariable("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    }
    // A copy of the program in the test's folder, which a user other than
    // root can run wherever the build tree lies (under /root, say).
    QByteArray ProgramOthersCanRun()
    {
        const QString copy = dir.filePath("bin/brennik");
        if (!QFile::exists(copy)) {
            EXPECT_TRUE(QDir(dir.path()).mkpath("bin"));
            EXPECT_TRUE(QFile::copy(BRENNIK_EXE, copy));
        }
        return QFile::encodeName(copy);
    }
    // The names in the folder that begin with "." (a save's temporary file).
    QStringList HiddenNames(const QString& folder = {})
    {
        return QDir(folder.isEmpty() ? dir.path() : folder)
            .entryList(QDir::Files | QDir::Hidden | QDir::System)
            .filter(QRegularExpression("^\\."));
    }
    QTemporaryDir dir;
    QProcessEnvironment extraEnv;   // added to the environment of every start
    QString workDir;                 // the folder a run starts in (else dir)
    QString benchName = "jdm-16f84"; // the bench of a run with bench
    std::function<void()> childSetup;   // run in the child before the program
};

TEST_F(Unattended, HelpUsageErrorsAndAHiddenRunThatDoesNothing)
{
    QProcess help;
    help.start(BRENNIK_EXE, {"--help"});
    ASSERT_TRUE(help.waitForFinished(10000));
    EXPECT_EQ(help.exitCode(), 0);
    const QString usage = QString::fromUtf8(help.readAllStandardOutput());
    EXPECT_TRUE(usage.startsWith("Usage: brennik"));
    // The guide the program opens: in a build tree, the one beside it.
    const QString guide = QFileInfo(BRENNIK_EXE).canonicalPath() + "/brennik-guide.html";
    EXPECT_TRUE(QFileInfo::exists(guide));
    EXPECT_TRUE(usage.contains("\n  " + guide + "\n")) << usage.toStdString();

    // A usage error says why in one line and where the switches are listed;
    // the usage itself would scroll the reason away.
    const struct {
        QStringList args;
        QString reason;
    } usageErrors[] = {
        {{"-z"}, "unknown switch -z"},
        {{"-i", "-t48", "a.hex", "-p"},
         "\"a.hex\" is not a switch: a run without the window takes switches only (to load the file give \"-la.hex\")"},
        {{"-i", "-lee.bin", "-t48"},
         "-t48 after \"-lee.bin\" would empty what \"-lee.bin\" put in the buffer; in a run without the window give -t "
         "first, then -ft, then -l, then -f"},
        {{"-t999"}, "-t999: no device number 999"},
    };
    Outcome r;
    for (const auto& c : usageErrors) {
        r = Start(BRENNIK_EXE, c.args);
        EXPECT_EQ(r.status, 2) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.err.toStdString(), ("brennik: " + c.reason + "\nThe switches: brennik --help\n").toStdString());
    }
    // A wrong value or a missing one is a usage error too, and nothing runs
    // (a value with text after its number is named quoted).
    for (const QString bad : {"-o-1", "-o5", "-g11", "-t999", "-fzz", "-f3G00", "-f12345"}) {
        r = Start(BRENNIK_EXE, {"-i", "-lin.hex", bad, "-sout"});
        EXPECT_EQ(r.status, 2) << bad.toStdString();
        const QString named = bad == "-f3G00" ? "\"" + bad + "\"" : bad;
        EXPECT_TRUE(r.err.startsWith("brennik: " + named + ": ")) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath("out.hex"))) << bad.toStdString();
    }
    // One save a run, and to a file: a second -s and a folder are refused.
    QDir(dir.path()).mkpath("outdir");
    for (const QStringList& saves : {QStringList{"-sa.hex", "-sb.hex"}, QStringList{"-soutdir/"}, QStringList{"-soutdir"}}) {
        r = Start(BRENNIK_EXE, QStringList{"-i", "-lin.hex"} + saves);
        EXPECT_EQ(r.status, 2) << saves.join(' ').toStdString();
        EXPECT_TRUE(r.err.startsWith("brennik: \"" + saves.back() + "\": ")) << r.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("a.hex")));
    EXPECT_FALSE(QFile::exists(dir.filePath("b.hex")));
    EXPECT_FALSE(QFile::exists(dir.filePath("outdir.hex")));
    EXPECT_TRUE(QDir(dir.filePath("outdir")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    r = Start(BRENNIK_EXE, {"-i", "-lin.hex", "-s"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.startsWith("brennik: -s needs a file name")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("out.hex")));

    r = Start(BRENNIK_EXE, {"-i"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
}

TEST_F(Unattended, LoadSelectSaveWritesTheFile)
{
    Outcome r = Start(BRENNIK_EXE, {"-i", "-t67", "-lin.hex", "-sout"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(Read("out.hex").startsWith(":1000000001020304FF3FFF3FFF3FFF3FFF3FFF3F72\r\n")) << Read("out.hex").left(60).data();
    // A dot in a folder name does not count as the file's extension.
    QDir(dir.path()).mkpath("a.d");
    EXPECT_EQ(Start(BRENNIK_EXE, {"-i", "-lin.hex", "-sa.d/img"}).status, 0);
    EXPECT_FALSE(Read("a.d/img.hex").isEmpty());
}

TEST_F(Unattended, FailuresGiveANonZeroStatusAndALineOnStandardError)
{
    Outcome r = Start(BRENNIK_EXE, {"-i", "-lmissing.hex"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("brennik: cannot read file \"missing.hex\"")) << r.err.toStdString();
    QDir(dir.path()).mkpath("folder.hex");
    EXPECT_EQ(Start(BRENNIK_EXE, {"-i", "-lfolder.hex"}).status, 1);
    // A save that fails says so once, naming the file and the reason.
    r = Start(BRENNIK_EXE, {"-i", "-lin.hex", "-s" + dir.filePath("no/such/folder/out")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.toStdString(), "Brennik error: Cannot write file \"" + dir.filePath("no/such/folder/out.hex").toStdString() +
                                       "\": No such file or directory\n");
    // A programmer that cannot drive the device refuses, and the run fails.
    r = Start(BENCHRUN_EXE, {"-i", "-t67", "-lin.hex", "-g2", "-p", "-q"}, true);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("not supported by the TAFE Programmer")) << r.err.toStdString();
    // A verify against a blank chip fails.
    r = Start(BENCHRUN_EXE, {"-i", "-t67", "-lin.hex", "-v"}, true);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("Verify failed at address 0000h !")) << r.err.toStdString();
}

TEST_F(Unattended, ProgramAndVerifyOnTheBenchInThatOrder)
{
    const Outcome r = Start(BENCHRUN_EXE, {"-i", "-t67", "-lin.hex", "-v", "-p", "-q"}, true);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.err.count("Device successfully verified!"), 2);   // after programming, then -v
    EXPECT_TRUE(Read("chip.txt").startsWith("0201\n0403\n3FFF\n")) << Read("chip.txt").left(20).data();
}

// A -l that cannot be read (a typo, a folder, a device, an empty file, a file
// with a bad record) ends the run before the chip is touched or a file is
// saved, and says why.
TEST_F(Unattended, AFailedLoadStopsTheRunBeforeTheChipAndTheSave)
{
    QByteArray before;
    for (int i = 0; i < 1024; ++i) before += QByteArray::number((i * 7 + 0x100) & 0x3FFF, 16).toUpper().rightJustified(4, '0') + "\n";
    Write("chip-before.txt", before);
    QDir(dir.path()).mkpath("folder.hex");
    Write("empty.hex", "");
    Write("bad.hex", ":0400000001020304F2\n:04001000010G0304F2\n:00000001FF\n");
    const struct {
        QString file;
        QString reason;
    } cases[] = {
        {"tpyo.hex", "No such file or directory"},
        {"folder.hex", "Is a directory"},
        {"/dev/null", "Not a regular file"},
        {"empty.hex", "the file is empty"},
        {"bad.hex", "Error in file! (\"" + dir.filePath("bad.hex") + "\", line 2: column 13 holds a character that is not a hex digit)"},
    };
    for (const auto& c : cases) {
        const Outcome r = Start(BENCHRUN_EXE, {"-i", "-t67", "-l" + c.file, "-p", "-v", "-sout", "-q"}, true);
        EXPECT_EQ(r.status, 1) << c.file.toStdString();
        EXPECT_TRUE(r.err.contains(c.reason)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("brennik: program not done after the failure above")) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains("verified")) << r.err.toStdString();
        EXPECT_EQ(Read("chip.txt"), before) << c.file.toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath("out.hex"))) << c.file.toStdString();
    }
}

// A read that fails (no programmer on the port) is not saved over the backup.
TEST_F(Unattended, AFailedActionStopsTheLaterOnesAndTheSave)
{
    Seed("[Settings]\nProgrammer=0\nPort=Com1\nDevice=67\nProgging=0\nPortFileCom1=" + dir.filePath("no-such-port").toUtf8() + "\n");
    Write("backup.hex", ":0400000001020304F2\r\n:00000001FF\r\n");
    const Outcome r = Start(BRENNIK_EXE, {"-i", "-t67", "-r", "-sbackup"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("brennik: save \"backup.hex\" not done after the failure above")) << r.err.toStdString();
    EXPECT_EQ(Read("backup.hex"), ":0400000001020304F2\r\n:00000001FF\r\n");
}

// A JDM with nothing on its port is no chip: the run stops with the port and
// what to check, and nothing is saved.  The JDM with its socket empty
// answers and reads the blank image; with a chip it reads the chip.
TEST_F(Unattended, AJdmThatDoesNotAnswerFailsTheRunAndSavesNothing)
{
    Write("chip-before.txt", "0201\n0403\n");
    const struct {
        const char* bench;
        int status;
        const char* saved;   // the first record of backup.hex (none: no file)
    } cases[] = {
        {"jdm-unplugged", 1, nullptr},
        {"jdm-empty", 0, ":10000000FF3FFF3FFF3FFF3FFF3FFF3FFF3FFF3F"},
        {"jdm-16f84", 0, ":1000000001020304FF3FFF3FFF3FFF3FFF3FFF3F"},
    };
    for (const auto& c : cases) {
        benchName = c.bench;
        QFile::remove(dir.filePath("backup.hex"));
        const Outcome r = Start(BENCHRUN_EXE, {"-i", "-t67", "-r", "-sbackup"}, true);
        EXPECT_EQ(r.status, c.status) << c.bench << ": " << r.err.toStdString();
        if (c.saved) {
            EXPECT_EQ(r.err, "") << c.bench;
            EXPECT_TRUE(Read("backup.hex").startsWith(c.saved)) << c.bench << ": " << Read("backup.hex").left(44).data();
        } else {
            EXPECT_EQ(r.err.toStdString(),
                      "Brennik error: The JDM Programmer on port Com1 (/dev/ttyS0) does not answer: its data line never "
                      "follows what is sent to it. Check that the programmer is plugged in, that it is on the port "
                      "chosen with -o on the command line or Port= in Brennik.ini, and that it has its supply\n"
                      "brennik: save \"backup.hex\" not done after the failure above\n");
            EXPECT_FALSE(QFile::exists(dir.filePath("backup.hex"))) << c.bench;
        }
    }
    // A serial memory on the same JDM: the same error, nothing saved.
    benchName = "jdm-unplugged";
    QFile::remove(dir.filePath("backup.hex"));
    const Outcome r = Start(BENCHRUN_EXE, {"-i", "-t48", "-r", "-sbackup"}, true);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.startsWith("Brennik error: The JDM Programmer on port Com1 (/dev/ttyS0) does not answer"))
        << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("backup.hex")));
}

// A JDM whose data line comes back inverted (Invert Data In, or Invert Data
// Out, set the wrong way for it) is there: the run stops, whether a chip is
// in its socket or not, and says that the echo comes back inverted, naming
// both settings with their values; nothing is saved.  With the settings
// right the same bench reads the chip.
TEST_F(Unattended, AJdmWhoseEchoComesBackInvertedSaysWhichSettingsToCheck)
{
    Write("chip-before.txt", "0201\n0403\n");
    const struct {
        const char* bench;
        const char* device;
        const char* settings;
        const char* values;   // "" when the run reads
    } cases[] = {
        {"jdm-16f84", "67", "InvertDataIn=1\n", "InvertDataIn=1 or InvertDataOut=0"},
        {"jdm-16f84", "67", "InvertDataOut=1\n", "InvertDataIn=0 or InvertDataOut=1"},
        {"jdm-empty", "67", "InvertDataIn=1\n", "InvertDataIn=1 or InvertDataOut=0"},
        {"jdm-24c256", "48", "InvertDataIn=1\n", "InvertDataIn=1 or InvertDataOut=0"},
        {"jdm-16f84", "67", "InvertDataIn=0\n", ""},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.bench) + " " + c.settings;
        benchName = c.bench;
        Seed(QByteArray("[Settings]\nProgrammer=0\nPort=Com1\nDevice=67\n") + c.settings);
        QFile::remove(dir.filePath("backup.hex"));
        const Outcome r = Start(BENCHRUN_EXE, {"-i", QString("-t") + c.device, "-r", "-sbackup"}, true);
        if (!*c.values) {
            EXPECT_EQ(r.status, 0) << what << ": " << r.err.toStdString();
            EXPECT_TRUE(Read("backup.hex").startsWith(":1000000001020304FF3F")) << what;
            continue;
        }
        // The bench's chip reports the bits it was clocked garbled (3); a
        // bench without one ends as the run does (1).
        EXPECT_EQ(r.status, QString(c.bench) == "jdm-16f84" ? 3 : 1) << what;
        EXPECT_EQ(r.err.toStdString(),
                  std::string("Brennik error: The JDM Programmer on port Com1 (/dev/ttyS0) answers inverted: each "
                              "level sent on its data line comes back the other way round. ") +
                      c.values + " is set the wrong way for this programmer: change it in Brennik.ini\n"
                      "brennik: save \"backup.hex\" not done after the failure above\n")
            << what;
        EXPECT_FALSE(QFile::exists(dir.filePath("backup.hex"))) << what;
    }
}

// What a run says when the JDM on Com1 does not answer, or answers
// inverted with InvertDataIn=1.
const std::string kJdmSilent =
    "Brennik error: The JDM Programmer on port Com1 (/dev/ttyS0) does not answer: its data line never follows "
    "what is sent to it. Check that the programmer is plugged in, that it is on the port chosen with -o on the "
    "command line or Port= in Brennik.ini, and that it has its supply\n";
const std::string kJdmInverted =
    "Brennik error: The JDM Programmer on port Com1 (/dev/ttyS0) answers inverted: each level sent on its data "
    "line comes back the other way round. InvertDataIn=1 or InvertDataOut=0 is set the wrong way for this "
    "programmer: change it in Brennik.ini\n";

// The AVR (90S2313, -t132) and the 89S53 (-t141) on the JDM: nothing on the
// port, its data line stuck low or high, or its echo inverted by a setting
// stop the read with the port and what to check, and nothing is saved; so
// does the AVR's empty socket, which its missing echo of Programming Enable
// tells.  The 89S53 echoes nothing: its empty socket reads as a blank chip.
// The chip in the socket is read and saved.
TEST_F(Unattended, TheAvrAndThe89S53SayWhenNothingAnswers)
{
    Write("chip-before.txt", "01\n02\n03\n04\n");
    const std::string noChip =
        "Brennik error: The chip on the JDM Programmer on port Com1 (/dev/ttyS0) does not answer: it never echoes "
        "the Programming Enable instruction. Check that the chip sits the right way round in the socket, that the "
        "programmer is plugged in, that it is on the port chosen with -o on the command line or Port= in "
        "Brennik.ini and has its supply, and that InvertDataIn=0 and InvertDataOut=0 are right for this programmer "
        "(change them in Brennik.ini)\n";
    const struct {
        const char* device;
        const char* bench;
        const char* settings;
        std::string err;     // before the line about the save; empty: the read is saved
        const char* saved;   // the first record of backup.hex
    } cases[] = {
        {"132", "jdm-90s2313", "", "", ":1000000001020304FFFFFFFFFFFFFFFFFFFFFFFFF2"},
        {"132", "jdm-unplugged", "", kJdmSilent, nullptr},
        {"132", "jdm-empty", "", noChip, nullptr},
        {"132", "jdm-stuck-low", "", kJdmSilent, nullptr},
        {"132", "jdm-stuck-high", "", kJdmSilent, nullptr},
        {"132", "jdm-90s2313", "InvertDataIn=1\n", kJdmInverted, nullptr},
        {"141", "jdm-89s53", "", "", ":1000000001020304FFFFFFFFFFFFFFFFFFFFFFFFF2"},
        {"141", "jdm-unplugged", "", kJdmSilent, nullptr},
        {"141", "jdm-empty", "", "", ":10000000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF00"},
        {"141", "jdm-stuck-low", "", kJdmSilent, nullptr},
        {"141", "jdm-stuck-high", "", kJdmSilent, nullptr},
        {"141", "jdm-89s53", "InvertDataIn=1\n", kJdmInverted, nullptr},
    };
    for (const auto& c : cases) {
        const std::string what = std::string("-t") + c.device + " " + c.bench + " " + c.settings;
        benchName = c.bench;
        Seed(QByteArray("[Settings]\nProgrammer=0\nPort=Com1\nDevice=67\n") + c.settings);
        QFile::remove(dir.filePath("backup.hex"));
        const Outcome r = Start(BENCHRUN_EXE, {"-i", QString("-t") + c.device, "-r", "-sbackup"}, true);
        if (c.err.empty()) {
            EXPECT_EQ(r.status, 0) << what << ": " << r.err.toStdString();
            EXPECT_EQ(r.err, "") << what;
            EXPECT_TRUE(Read("backup.hex").startsWith(c.saved)) << what << ": " << Read("backup.hex").left(44).data();
            continue;
        }
        // The chip in the socket is not addressed (it would report the
        // garbled instructions it was sent: 3).
        EXPECT_EQ(r.status, 1) << what;
        EXPECT_EQ(r.err.toStdString(), c.err + "brennik: save \"backup.hex\" not done after the failure above\n") << what;
        EXPECT_FALSE(QFile::exists(dir.filePath("backup.hex"))) << what;
    }
}

// An I2C EEPROM (24C02, -t41) on a parallel programmer and on the JDM, read,
// verified and programmed.  A data line that reads low while released, after
// the bus clear that frees any chip (stuck low, or read the other way round
// through InvertDataIn or InvertDataOut), is held by no chip: the run stops
// with status 1 and says so, naming the programmer, the port and both
// settings with their values, instead of reading all 00h or programming
// nothing.  On the JDM its line check comes first with its own messages.
// A line that stays high, or an empty socket, gets no acknowledge.  Nothing
// is saved and the chip keeps what it held; with the lines right the chip
// is read, verified and programmed.
TEST_F(Unattended, AnI2CEepromWhoseDataLineNoChipDrivesFailsTheRun)
{
    Write("chip-before.txt", "01\n02\n03\n04\n");
    Write("new.hex", ":040000000A0B0C0DCE\n:00000001FF\n");
    auto heldLow = [](const char* values) {
        return std::string("Brennik error: The data line of the Conquest Programmer on port LPT1 (/dev/parport0) "
                           "stays low: it reads low while released, also after the clock pulses and the stop that "
                           "make any I2C chip let it go, so no chip holds it and nothing read there would be the "
                           "chip's. Check that the programmer is plugged in, that it is on the port chosen with -o on "
                           "the command line or Port= in Brennik.ini and has its supply, that nothing ties the data "
                           "line to ground, and that ") +
               values + " are right for this programmer (change them in Brennik.ini)\n";
    };
    const std::string noAck = "Brennik error: No Acknowledge received!\n";
    const QByteArray lpt = "Programmer=1\nPort=LPT1\n", jdm = "Programmer=0\nPort=Com1\n";
    const struct {
        const char* bench;
        QByteArray settings;
        std::string err;   // the error; empty: the chip answers
    } cases[] = {
        {"lpt-24c02", lpt, ""},
        {"lpt-stuck-low", lpt, heldLow("InvertDataIn=0 and InvertDataOut=0")},
        {"lpt-24c02", lpt + "InvertDataIn=1\n", heldLow("InvertDataIn=1 and InvertDataOut=0")},
        {"lpt-24c02", lpt + "InvertDataOut=1\n", heldLow("InvertDataIn=0 and InvertDataOut=1")},
        {"lpt-empty", lpt + "InvertDataIn=1\n", heldLow("InvertDataIn=1 and InvertDataOut=0")},
        {"lpt-stuck-high", lpt, noAck},
        {"lpt-empty", lpt, noAck},
        {"jdm-24c02", jdm, ""},
        {"jdm-stuck-low", jdm, kJdmSilent},
        {"jdm-stuck-high", jdm, kJdmSilent},
        {"jdm-24c02", jdm + "InvertDataIn=1\n", kJdmInverted},
        {"jdm-empty", jdm, noAck},
    };
    const std::string verified = "Brennik information: Device successfully verified!\n";
    const std::string notSaved = "brennik: save \"backup.hex\" not done after the failure above\n";
    const struct {
        QStringList args;
        std::string passes;   // what a run on the chip says
        const char* chip;     // the chip's first bytes after the run
    } actions[] = {
        {{"-r", "-sbackup"}, "", "01\n02\n03\n04\nFF\n"},
        {{"-lin.hex", "-v"}, verified, "01\n02\n03\n04\nFF\n"},
        {{"-lnew.hex", "-p"}, verified, "0A\n0B\n0C\n0D\nFF\n"},
    };
    for (const auto& c : cases) {
        for (const auto& a : actions) {
            const std::string what = std::string(c.bench) + " " + c.settings.toStdString() + a.args.join(' ').toStdString();
            benchName = c.bench;
            Seed("[Settings]\nDevice=41\nProgging=0\n" + c.settings);
            QFile::remove(dir.filePath("backup.hex"));
            QFile::remove(dir.filePath("chip.txt"));
            const Outcome r = Start(BENCHRUN_EXE, QStringList{"-i", "-t41"} + a.args, true);
            const bool saves = a.args.contains("-sbackup");
            if (c.err.empty()) {
                EXPECT_EQ(r.status, 0) << what << ": " << r.err.toStdString();
                EXPECT_EQ(r.err.toStdString(), a.passes) << what;
                EXPECT_TRUE(Read("chip.txt").startsWith(a.chip)) << what << ": " << Read("chip.txt").left(20).data();
                if (saves) {
                    EXPECT_TRUE(Read("backup.hex").startsWith(":1000000001020304FFFF")) << what;
                }
                continue;
            }
            EXPECT_EQ(r.status, 1) << what;
            EXPECT_EQ(r.err.toStdString(), c.err + (saves ? notSaved : "")) << what;
            EXPECT_FALSE(QFile::exists(dir.filePath("backup.hex"))) << what;
            // A bench with a chip writes what it holds: as it was.
            if (QFile::exists(dir.filePath("chip.txt"))) {
                EXPECT_TRUE(Read("chip.txt").startsWith("01\n02\n03\n04\nFF\n")) << what;
            }
        }
    }
}

// The device file setting of a port: a name under /dev is taken there, with
// its folders (pts/3, serial/by-id/...); a value that names no device file
// (a path from the current folder, one that leaves /dev) is refused with
// the setting and its value, and the built-in port behind the name (a UART
// the PC may have) is never used in its place.  The pseudo-terminal named
// as pts/N is read through (given modem lines by the stand-in library, it
// answers as a JDM with an empty socket).
TEST_F(Unattended, APortsDeviceFileSettingIsUsedOrRefusedByName)
{
    const struct {
        const char* value;
        const char* says;
    } cases[] = {
        {"brk-no-such-port", "Cannot open port Com2 (/dev/brk-no-such-port): the setting PortFileCom2 names "
                             "/dev/brk-no-such-port, which does not exist"},
        {"serial/by-id/brk-no-such-adapter", "Cannot open port Com2 (/dev/serial/by-id/brk-no-such-adapter): the "
                                             "setting PortFileCom2 names /dev/serial/by-id/brk-no-such-adapter, "
                                             "which does not exist"},
        {"./ttyUSB0", "Cannot open port Com2: the setting PortFileCom2=./ttyUSB0 names no device file"},
        {"pts/../../etc/passwd", "Cannot open port Com2: the setting PortFileCom2=pts/../../etc/passwd names no "
                                 "device file"},
    };
    for (const auto& c : cases) {
        Seed(QByteArray("[Settings]\nProgrammer=0\nApi=1\nPort=Com2\nDevice=67\nPortFileCom2=") + c.value + "\n");
        const Outcome r = Start(BRENNIK_EXE, {"-i", "-t67", "-r"});
        EXPECT_EQ(r.status, 1) << c.value;
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains("/dev/ttyS1")) << r.err.toStdString();
    }
    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    const QByteArray pty = ::ttyname(slave);
    ASSERT_TRUE(pty.startsWith("/dev/pts/")) << pty.data();
    Preload(PORT_STANDIN_LIB);
    Seed("[Settings]\nProgrammer=0\nApi=1\nPort=Com2\nDevice=114\nPortFileCom2=" + pty.mid(5) + "\n");
    const Outcome r = Start(BRENNIK_EXE, {"-i", "-t114", "-r", "-sc.hex"});
    EXPECT_EQ(r.status, 0) << pty.mid(5).data() << ": " << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("c.hex")));
    ::close(slave);
    ::close(master);
}

// A programmer type whose lines do not fit its port's kind is refused before
// the port is opened, whichever way the pair came about: the settings file,
// -g over a port stored as a path, or a serial programmer on an LPT port.
// The serial port is a pseudo-terminal given modem lines, so the port itself
// would open and read (a parallel programmer's lines read nothing there).
TEST_F(Unattended, AProgrammerOnAPortOfTheOtherKindIsRefused)
{
    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    const QByteArray pty = ::ttyname(slave);
    Preload(PORT_STANDIN_LIB);
    const char* runAdvice = ", with -g, -o on the command line or Programmer=, Port= in Brennik.ini\n";
    const struct {
        QByteArray settings;
        QStringList args;
        QString says;
    } cases[] = {
        {"Programmer=1\nPort=Com1\nPortFileCom1=" + pty, {},
         "Conquest Programmer is a parallel-port programmer, but its port Com1 (" + pty +
             ") is a serial port: choose a parallel port (LPT) for it, or the programmer type connected to Com1 (" +
             pty + "), "},
        {"Programmer=0\nPort=" + pty, {"-g1"}, "Conquest Programmer is a parallel-port programmer, but its port " + pty},
        {"Programmer=0\nPort=LPT1", {}, "JDM Programmer is a serial-port programmer, but its port LPT1 (/dev/parport0) is a parallel port"},
    };
    for (const auto& c : cases) {
        Seed("[Settings]\nApi=1\nDevice=67\nProgging=0\n" + c.settings + "\n");
        const Outcome r = Start(BRENNIK_EXE, QStringList{"-i"} + c.args + QStringList{"-t67", "-r", "-sc.hex"});
        EXPECT_EQ(r.status, 1) << c.settings.data();
        EXPECT_TRUE(r.err.startsWith("Brennik error: " + c.says)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(runAdvice)) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath("c.hex"))) << c.settings.data();
    }
    // The pair that fits reads through the same port.
    Seed("[Settings]\nApi=1\nDevice=67\nProgging=0\nProgrammer=0\nPort=Com1\nPortFileCom1=" + pty + "\n");
    const Outcome r = Start(BRENNIK_EXE, {"-i", "-t67", "-r", "-sc.hex"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("c.hex")));
    ::close(slave);
    ::close(master);
}

// Port= takes the port names the program uses, as -o takes their numbers:
// a value that names no port (Com9, whose PortFileCom9 is never read, or a
// mistyped one) ends the run before anything is read or saved, naming Port=
// and the values it takes, and no other form (no device file setting, no
// switch); -o over it names a port.
TEST_F(Unattended, APortSettingThatNamesNoPortIsRefused)
{
    for (const QByteArray port : {"Com9", "LPT7", "Com1x", "xyz"}) {
        Seed("[Settings]\nProgrammer=0\nApi=1\nDevice=67\nProgging=0\nPort=" + port + "\n");
        const Outcome r = Start(BRENNIK_EXE, {"-i", "-t67", "-r", "-sc.hex"});
        EXPECT_EQ(r.status, 1) << port.data();
        EXPECT_EQ(r.err, "Brennik error: Port=" + port + " in Brennik.ini names no port: Port= takes Com1 to Com4, "
                         "LPT1 to LPT4 or a device file's full path\nbrennik: save \"c.hex\" not done after the "
                         "failure above\n");
        EXPECT_FALSE(QFile::exists(dir.filePath("c.hex"))) << port.data();
    }
    // -o with a number that names no port is refused the same way, as a
    // usage error before anything runs.
    const Outcome o = Start(BRENNIK_EXE, {"-i", "-o5", "-t67", "-r", "-sc.hex"});
    EXPECT_EQ(o.status, 2);
    EXPECT_TRUE(o.err.startsWith("brennik: -o5: the port number is 1 to 4\n")) << o.err.toStdString();
    // -o names a port over the stored value: the run reads.
    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    Preload(PORT_STANDIN_LIB);
    Seed("[Settings]\nProgrammer=0\nApi=1\nDevice=67\nProgging=0\nPort=Com9\nPortFileCom2=" +
         QByteArray(::ttyname(slave)) + "\n");
    const Outcome read = Start(BRENNIK_EXE, {"-i", "-o2", "-t67", "-r", "-sc.hex"});
    EXPECT_EQ(read.status, 0) << read.err.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("c.hex")));
    ::close(slave);
    ::close(master);
}

// Every number a run is given is read by one rule, whatever switch or
// setting carries it: blanks before it, a '+' and leading zeros are taken,
// anything after its digits is not.  Conversions show the configuration
// word of -f in the file saved (the 16F84's at 2007h: F1 3F).
TEST_F(Unattended, EveryNumberOfARunIsReadByOneRule)
{
    const struct {
        QStringList switches;
        int status;
    } cases[] = {
        {{"-t67", "-g0", "-o1", "-f3FF1"}, 0},
        {{"-t 67", "-g 0", "-o 1", "-f 3FF1"}, 0},
        {{"-t067", "-g00", "-o01", "-f03FF1"}, 0},
        {{"-t+67", "-g+0", "-o+1", "-f+3ff1"}, 0},
        {{"-t 0067", "-g +0", "-o +001", "-f 00003FF1"}, 0},
        {{"-t67", "-f 3FF1x"}, 2},
        {{"-t67", "-f13FF1"}, 2},
        {{"-t67", "-o 1 ", "-f3FF1"}, 2},
    };
    for (const auto& c : cases) {
        const std::string what = c.switches.join(' ').toStdString();
        QFile::remove(dir.filePath("out.hex"));
        QStringList args = QStringList{"-i"} + c.switches;
        // -f sets the word of the device loaded before it.
        const int config = int(args.indexOf(QRegularExpression("^-f.*")));
        args.insert(config, "-lin.hex");
        args << "-sout";
        const Outcome r = Start(BRENNIK_EXE, args);
        EXPECT_EQ(r.status, c.status) << what << ": " << r.err.toStdString();
        if (c.status == 0) {
            EXPECT_TRUE(Read("out.hex").contains(":02400E00F13F80")) << what << ": " << Read("out.hex").data();
        } else {
            EXPECT_FALSE(QFile::exists(dir.filePath("out.hex"))) << what;
        }
    }
}

// The programming confirmation on: nobody can answer it, the device is not
// programmed and the run fails, saying how to switch the question off.
TEST_F(Unattended, DeclinedProgrammingFailsTheRun)
{
    Seed("[Settings]\nProgrammer=0\nPort=Com1\nDevice=67\nProgging=1\n");
    const Outcome r = Start(BENCHRUN_EXE, {"-i", "-t67", "-lin.hex", "-p", "-sout"}, true);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("brennik: program not done: ")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("switch the programming confirmation off")) << r.err.toStdString();
    EXPECT_TRUE(Read("chip.txt").startsWith("3FFF\n3FFF\n"));
    EXPECT_FALSE(QFile::exists(dir.filePath("out.hex")));
}

// Program All writes an SPI EEPROM's status register from the buffer's
// configuration word.  A loaded image (or none) protects no block, as the
// device's selection shows (all ones there would protect the whole array,
// and the next program would fail); only a word given with -f protects
// blocks.
TEST_F(Unattended, ProgrammingAnSpiEepromProtectsOnlyTheBlocksAskedFor)
{
    Write("image.hex", ":04000000A1B2C3D412\n:00000001FF\n");
    const struct {
        const char* bench;
        int bytes;
        QStringList args;
        const char* chip;     // its first bytes after the run
        const char* status;   // its last line
    } cases[] = {
        {"jdm-25040", 512, {"-t125", "-limage.hex"}, "A1\nB2\nC3\nD4\nFF\n", "status 00\n"},
        {"jdm-25080", 1024, {"-t126", "-limage.hex"}, "A1\nB2\nC3\nD4\nFF\n", "status 00\n"},
        {"jdm-25040", 512, {"-t125"}, "FF\nFF\n", "status 00\n"},
        {"jdm-25080", 1024, {"-t126", "-limage.hex", "-f88"}, "A1\nB2\n", "status 88\n"},
    };
    for (const auto& c : cases) {
        const std::string what = c.bench + (" " + c.args.join(' ')).toStdString();
        benchName = c.bench;
        Write("chip-before.txt", QByteArray("5A\n").repeated(c.bytes) + "status 00\n");
        Outcome r = Start(BENCHRUN_EXE, QStringList{"-i"} + c.args + QStringList{"-p", "-q"}, true);
        EXPECT_EQ(r.status, 0) << what << ": " << r.err.toStdString();
        EXPECT_TRUE(Read("chip.txt").startsWith(c.chip)) << what << ": " << Read("chip.txt").left(20).data();
        EXPECT_TRUE(Read("chip.txt").endsWith(c.status)) << what << ": " << Read("chip.txt").right(12).data();
    }
}

// Standard error carries the run's own lines only: no welcome of a first
// start, nothing of the toolkit (a window that cannot be raised, a missing
// runtime folder).
TEST_F(Unattended, StandardErrorCarriesOurLinesOnly)
{
    QDir(dir.filePath("config")).removeRecursively();
    const Outcome r = Start(BENCHRUN_EXE, {"-i", "-g0", "-o1", "-t67", "-lin.hex", "-v"}, true, false);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.toStdString(), "Brennik error: Verify failed at address 0000h !\n");
}


// With the confirmation on, -p stops at its question (answered No); the line
// names the kind of message in the language of the message itself.
TEST_F(Unattended, TheKindOfEachLineIsInTheLanguageOfItsText)
{
    const struct {
        const char* language;
        const char* line;
    } cases[] = {
        {"0", "Brennik question: Do you really want to program the device?"},
        {"6", "Brennik вопрос: Вы действительно хотите запрограммировать устройство?"},
        {"5", "Brennik domanda: "},
        {"4", "Brennik vraag: "},
    };
    for (const auto& c : cases) {
        Seed(QByteArray("[Settings]\nProgrammer=0\nPort=Com1\nDevice=67\nProgging=1\nLanguage=") + c.language + "\n");
        const Outcome r = Start(BENCHRUN_EXE, {"-i", "-t67", "-lin.hex", "-p"}, true);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.line))) << c.language << ": " << r.err.toStdString();
        EXPECT_FALSE(Read("chip.txt").startsWith("0201")) << "programmed without a Yes";
    }
}

// A run without the window shows nobody its buffers: a -t after -l or -f,
// or a -l after -f, would have it program or save what the later switch
// emptied, a -ft after -l would leave the file read as another type, and a
// file name without -l would be dropped, so that a blank buffer is
// programmed or saved.  Such a line is refused as a usage error before the
// chip or a file is touched.
TEST_F(Unattended, ASwitchOutOfOrderOrAParameterThatIsNoSwitchIsRefused)
{
    QByteArray before;
    for (int i = 0; i < 1024; ++i) before += QByteArray::number((i * 5 + 0x200) & 0x3FFF, 16).toUpper().rightJustified(4, '0') + "\n";
    Write("img.bin", QByteArray(64, '\x5A'));
    const QString order = "; in a run without the window give -t first, then -ft, then -l, then -f\n"
                          "The switches: brennik --help\n";
    const QString empties = " in the buffer" + order;
    const QString outOfOrder = " is out of order (a file type applies to the -l after it)" + order;
    const QString notASwitch = " is not a switch: a run without the window takes switches only (to load the file give ";
    const struct {
        const char* program;
        const char* bench;
        QStringList args;
        QString says;
    } cases[] = {
        {BENCHRUN_EXE, "jdm-16f84", {"-lin.hex", "-t67", "-p", "-q", "-i"}, "-t67 after \"-lin.hex\" would empty what \"-lin.hex\" put" + empties},
        {BRENNIK_EXE, "", {"-i", "-lin.hex", "-t48", "-so.hex"}, "-t48 after \"-lin.hex\" would empty what \"-lin.hex\" put" + empties},
        {BENCHRUN_EXE, "jdm-16f84", {"-i", "-t67", "-f3FF1", "-t67", "-p"}, "-t67 after -f3FF1 would empty what -f3FF1 put" + empties},
        {BRENNIK_EXE, "", {"-i", "-t67", "-f3FF1", "-lin.hex", "-so.hex"}, "\"-lin.hex\" after -f3FF1 would empty what -f3FF1 put" + empties},
        {BRENNIK_EXE, "", {"-i", "-t40", "-limg.bin", "-ft3", "-so.hex"}, "-ft3 after \"-limg.bin\"" + outOfOrder},
        {BENCHRUN_EXE, "jdm-24c256", {"-i", "-ft3", "-t48", "-limg.bin", "-p"}, "-t48 after -ft3" + outOfOrder},
        {BENCHRUN_EXE, "jdm-24c256", {"-i", "-t48", "in.hex", "-p", "-q"}, "\"in.hex\"" + notASwitch + "\"-lin.hex\")"},
        {BRENNIK_EXE, "", {"-i", "-t48", "in.hex", "-so.hex"}, "\"in.hex\"" + notASwitch + "\"-lin.hex\")"},
    };
    for (const auto& c : cases) {
        const std::string what = c.args.join(' ').toStdString();
        benchName = c.bench;
        Write("chip-before.txt", benchName == "jdm-16f84" ? before : QByteArray("5A\n").repeated(32768));
        QFile::remove(dir.filePath("chip.txt"));
        const Outcome r = Start(c.program, c.args, true);
        EXPECT_EQ(r.status, 2) << what;
        EXPECT_TRUE(r.err.startsWith("brennik: " + c.says)) << r.err.left(200).toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath("o.hex"))) << what;
        if (c.program == std::string(BENCHRUN_EXE)) {
            EXPECT_EQ(Read("chip.txt"), Read("chip-before.txt")) << what;
        }
    }
    // The same file types in their order load the image as binary.
    const Outcome r = Start(BRENNIK_EXE, {"-i", "-t40", "-ft3", "-limg.bin", "-so.hex"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(Read("o.hex").startsWith(":100000005A5A5A5A")) << Read("o.hex").left(30).data();
}

// Every value is read whole: characters after a number, or after the one
// digit of -ft, are a usage error that names the switch; so, in a run
// without the window, is a switch that does not apply to the run's device:
// -f on a device without a configuration word (the one of -t, or the stored
// one), -x on a device the card reader does not read.  Nothing runs: no
// save, and the chip on the bench keeps what it held.
TEST_F(Unattended, AValueWithTrailingCharactersOrForAnotherDeviceIsAUsageError)
{
    QByteArray pic;
    for (int i = 0; i < 1024; ++i) pic += QByteArray::number((i * 5 + 0x200) & 0x3FFF, 16).toUpper().rightJustified(4, '0') + "\n";
    const QByteArray eeprom = QByteArray("5A\n").repeated(32768);
    const QString noConfig = "the 24C256 has no configuration word";
    const struct {
        const char* bench;   // "": a conversion
        const char* storedDevice;
        QStringList args;
        QString reason;      // empty: the run succeeds
    } cases[] = {
        {"", "67", {"-i", "-t48x", "-lin.hex", "-sout"},
         "\"-t48x\": \"x\" follows the device number 48; a device number has nothing after it"},
        {"", "67", {"-i", "-t67", "-g0x", "-lin.hex", "-sout"},
         "\"-g0x\": \"x\" follows the programmer type 0; the programmer type is 0 to 10 or 99, with nothing after it"},
        {"", "67", {"-i", "-t67", "-o1x", "-lin.hex", "-sout"},
         "\"-o1x\": \"x\" follows the port number 1; the port number is 1 to 4, with nothing after it"},
        {"", "67", {"-i", "-t67", "-ft12", "-lin.hex", "-sout"}, "-ft12: the file type is the one digit after -ft"},
        {"", "67", {"-i", "-t48", "-lin.hex", "-f1234", "-sout"}, "-f1234: " + noConfig},
        {"", "48", {"-i", "-lin.hex", "-f1234", "-sout"}, "-f1234: " + noConfig},
        {"", "67", {"-i", "-t67", "-lin.hex", "-f3FF1", "-sout"}, ""},
        {"jdm-16f84", "67", {"-i", "-t67x", "-lin.hex", "-p", "-q"},
         "\"-t67x\": \"x\" follows the device number 67; a device number has nothing after it"},
        {"jdm-24c256", "67", {"-i", "-t48", "-lin.hex", "-f1234", "-p", "-q"}, "-f1234: " + noConfig},
        {"jdm-24c256", "48", {"-i", "-ft31", "-lin.hex", "-p", "-q"}, "-ft31: the file type is the one digit after -ft"},
        {"jdm-16f84", "67", {"-i", "-x", "-t67", "-lin.hex", "-p", "-q"},
         "-x: smartcard mode reads and programs I2C EEPROMs only, not the PIC 16F84"},
    };
    for (const auto& c : cases) {
        const std::string what = c.args.join(' ').toStdString();
        Seed(QByteArray("[Settings]\nProgrammer=0\nPort=Com1\nProgging=0\nDevice=") + c.storedDevice + "\n");
        QFile::remove(dir.filePath("out.hex"));
        QFile::remove(dir.filePath("chip.txt"));
        const bool bench = *c.bench != 0;
        if (bench) {
            benchName = c.bench;
            Write("chip-before.txt", benchName == "jdm-16f84" ? pic : eeprom);
        }
        const Outcome r = Start(bench ? BENCHRUN_EXE : BRENNIK_EXE, c.args, bench);
        if (c.reason.isEmpty()) {
            EXPECT_EQ(r.status, 0) << what << ": " << r.err.toStdString();
            EXPECT_TRUE(Read("out.hex").startsWith(":1000000001020304FF3F")) << what;
            continue;
        }
        EXPECT_EQ(r.status, 2) << what;
        EXPECT_EQ(r.err.toStdString(), ("brennik: " + c.reason + "\nThe switches: brennik --help\n").toStdString()) << what;
        EXPECT_FALSE(QFile::exists(dir.filePath("out.hex"))) << what;
        if (bench) {
            EXPECT_EQ(Read("chip.txt"), Read("chip-before.txt")) << what;
        }
    }
}

// Every line of a run that names a file gives it quoted, with a newline, a
// quote or a control character escaped: a name cannot split a line.
TEST_F(Unattended, LinesNameTheirFilesQuotedAndEscaped)
{
    const QString odd = "b\"ad\nname.hex";
    const std::string shown = "b\\\"ad\\nname.hex";
    Write(odd, ":0400000001020304F2\n:04001000010G0304F2\n:00000001FF\n");
    Outcome r = Start(BRENNIK_EXE, {"-i", "-t67", "-l" + odd, "-sout\tput"});
    EXPECT_EQ(r.status, 1);
    const std::string where = " (\"" + dir.path().toStdString() + "/" + shown + "\", line 2";
    EXPECT_EQ(r.err.toStdString(),
              "Brennik error: Error in file!" + where + ": column 13 holds a character that is not a hex digit)\n"
              "Brennik error: Checksum error!" + where + ")\n" +
              "brennik: file \"" + shown + "\" was not read cleanly\n"
              "brennik: save \"out\\tput.hex\" not done after the failure above\n");

    // A bare name found in the last open folder, and one that gives the
    // device nothing.
    QDir(dir.path()).mkpath("project");
    QDir(dir.path()).mkpath("elsewhere");
    Write("project/" + odd, ":0400000001020304F2\n:00000001FF\n");
    Write("project/none\n.hex", ":00000001FF\n");
    Seed("[Settings]\nProgrammer=0\nPort=Com1\nDevice=67\nInitDir=" + dir.filePath("project/").toUtf8() + "\n");
    workDir = dir.filePath("elsewhere");
    r = Start(BRENNIK_EXE, {"-i", "-t67", "-l" + odd, "-sout"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err.toStdString(), "brennik: \"" + shown + "\" is not in the current folder; loading \"" +
                                       dir.filePath("project/").toStdString() + shown + "\"\n");
    r = Start(BRENNIK_EXE, {"-i", "-t67", "-l" + dir.filePath("project/none\n.hex")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.toStdString(), "brennik: nothing was loaded from \"" + dir.filePath("project/").toStdString() +
                                       "none\\n.hex\": it holds no data for the PIC 16F84\n");
}

// A file with data outside the device stops the run before the chip and the
// save, with a line that says how much lies outside, in the device's
// locations: bytes of an EEPROM, words of a PIC.  (The window loads what
// fits.)  A file that fits runs.
TEST_F(Unattended, DataOutsideTheDeviceStopsTheRun)
{
    QByteArray image(512 * 1024, 0);
    for (int i = 0; i < image.size(); ++i) image[i] = char(i * 3 + (i >> 16));
    Write("big.bin", image);
    Write("fits.bin", image.left(65536));
    Write("img.eep", QByteArray(152, 'h') + image.left(300));
    // Intel HEX records of 16 bytes over the whole 64 K address space.
    QByteArray hex;
    for (int a = 0; a < 0x10000; a += 16) {
        QByteArray record = QByteArray::fromHex(QByteArray::number(0x10000000 | a << 8, 16).rightJustified(8, '0')) +
                            image.mid(a, 16);
        uint8_t sum = 0;
        for (char b : record) sum = uint8_t(sum + uint8_t(b));
        hex += ":" + (record + char(uint8_t(-sum))).toHex().toUpper() + "\n";
    }
    Write("64k.hex", hex + ":00000001FF\n");
    // The same records again from 10000h (an extended linear address of 1):
    // 128 K of data, of which the 24C512 holds the first 64 K.
    Write("128k.hex", hex + ":020000040001F9\n" + hex + ":00000001FF\n");
    // 16F84 images with one word beyond its code (word 0x400), and with
    // three: one of them given by its high byte only (word 0x401).
    Write("pic.hex", ":0400000001020304F2\n:02080000AB004B\n:00000001FF\n");
    Write("pic3.hex", ":0400000001020304F2\n:01080300AB49\n:0408080001020304E2\n:00000001FF\n");
    const QByteArray keep = ":0400000011223344AA\r\n:00000001FF\r\n";
    // Conversions: the saved file.
    const struct {
        QStringList args;
        QString line;      // on standard error; empty: the run succeeds
    } conversions[] = {
        {{"-t49", "-ft3", "-lbig.bin"}, "\"big.bin\": 458752 bytes lie outside the 24C512 and were"},
        {{"-t49", "-ft3", "-lfits.bin"}, ""},
        {{"-t48", "-l64k.hex"}, "\"64k.hex\": 32768 bytes lie outside the 24C256 and were"},
        {{"-t49", "-l128k.hex"}, "\"128k.hex\": 65536 bytes lie outside the 24C512 and were"},
        {{"-t41", "-ft6", "-limg.eep"}, "\"img.eep\": 44 bytes lie outside the 24C02 and were"},
        {{"-t67", "-lpic.hex"}, "\"pic.hex\": 1 word lies outside the PIC 16F84 and was"},
        {{"-t67", "-lpic3.hex"}, "\"pic3.hex\": 3 words lie outside the PIC 16F84 and were"},
    };
    for (const auto& c : conversions) {
        const std::string what = c.args.join(' ').toStdString();
        Write("out.hex", keep);
        const Outcome r = Start(BRENNIK_EXE, QStringList{"-i"} + c.args + QStringList{"-sout"});
        if (c.line.isEmpty()) {
            EXPECT_EQ(r.status, 0) << what << ": " << r.err.toStdString();
            EXPECT_EQ(r.err.toStdString(), "") << what;
            EXPECT_TRUE(Read("out.hex").startsWith(":10000000000306090C0F")) << what;
            continue;
        }
        EXPECT_EQ(r.status, 1) << what << ": " << r.err.toStdString();
        EXPECT_EQ(r.err.toStdString(), ("brennik: " + c.line + " not loaded\n"
                                        "brennik: save \"out.hex\" not done after the failure above\n").toStdString())
            << what;
        EXPECT_EQ(Read("out.hex"), keep) << what;
    }
    // On the bench: the chip is not touched.
    const struct {
        const char* bench;
        QStringList args;
        QString line;
        QStringList chip;   // its first locations
    } runs[] = {
        {"jdm-24c256", {"-t48", "-l64k.hex"}, "\"64k.hex\": 32768 bytes lie outside the 24C256 and were",
         {"FF", "FF", "FF"}},
        {"jdm-24c256", {"-t48", "-ft3", "-lfits.bin"}, "\"fits.bin\": 32768 bytes lie outside the 24C256 and were",
         {"FF", "FF", "FF"}},
        {"jdm-16f84", {"-t67", "-lpic.hex"}, "\"pic.hex\": 1 word lies outside the PIC 16F84 and was",
         {"3FFF", "3FFF", "3FFF"}},
    };
    for (const auto& c : runs) {
        const std::string what = c.args.join(' ').toStdString();
        benchName = c.bench;
        QFile::remove(dir.filePath("chip.txt"));
        const Outcome r = Start(BENCHRUN_EXE, QStringList{"-i"} + c.args + QStringList{"-p", "-q"}, true);
        EXPECT_EQ(r.status, 1) << what << ": " << r.err.toStdString();
        EXPECT_EQ(r.err.toStdString(), ("brennik: " + c.line + " not loaded\n"
                                        "brennik: program not done after the failure above\n").toStdString())
            << what;
        const QStringList chip = QString::fromLatin1(Read("chip.txt")).split('\n');
        EXPECT_EQ(chip.mid(0, c.chip.size()).join(' ').toStdString(), c.chip.join(' ').toStdString()) << what;
    }
}

// A save over the file a run loaded cannot lose what did not fit: the run
// stops at the load, before the save.
TEST_F(Unattended, ASaveOverTheLoadedFileStopsAtDataOutsideTheDevice)
{
    QByteArray hex;
    for (int a = 0; a < 0x10000; a += 0x8000) {
        const QByteArray record = QByteArray::fromHex(QByteArray::number(0x01000000 | a << 8, 16).rightJustified(8, '0')) + "\x5A";
        uint8_t sum = 0;
        for (char b : record) sum = uint8_t(sum + uint8_t(b));
        hex += ":" + (record + char(uint8_t(-sum))).toHex().toUpper() + "\n";
    }
    hex += ":00000001FF\n";
    Write("big.hex", hex);   // a byte at 0000h and one at 8000h, beyond a 24C256
    for (const QString& save : QStringList{"-sbig.hex", "-s./big.hex", "-s" + dir.filePath("big.hex")}) {
        const Outcome r = Start(BRENNIK_EXE, {"-i", "-t48", "-lbig.hex", save});
        EXPECT_EQ(r.status, 1) << save.toStdString();
        EXPECT_EQ(r.err.toStdString(), "brennik: \"big.hex\": 1 byte lies outside the 24C256 and was not loaded\n"
                                       "brennik: save \"" + save.mid(2).toStdString() +
                                       "\" not done after the failure above\n");
        EXPECT_EQ(Read("big.hex"), hex) << save.toStdString();
    }
}

// A save onto a file of the program's settings is a usage error however it
// is spelled (the settings, the file associations' store, the lock beside
// either; a relative path, "..", a symbolic link, also to a file not made
// yet, a hard link), and nothing runs: the settings stay as they were.
TEST_F(Unattended, ASaveOntoTheSettingsIsAUsageError)
{
    const QByteArray settings = Read("config/Brennik.ini");
    Write("config/.Brennik.ini.lock", "");
    QDir(dir.path()).mkpath("elsewhere");
    ASSERT_TRUE(QFile::link(dir.filePath("config/Brennik.ini"), dir.filePath("elsewhere/link.ini")));
    ASSERT_TRUE(QFile::link("../config/BrennikClasses.ini", dir.filePath("elsewhere/later.ini")));
    ASSERT_TRUE(QFile::link(dir.filePath("config"), dir.filePath("cfg")));
    ASSERT_EQ(::link(QFile::encodeName(dir.filePath("config/Brennik.ini")).constData(),
                     QFile::encodeName(dir.filePath("elsewhere/hard.ini")).constData()), 0);
    const struct {
        QString save;     // after -s
        QString named;    // the file the error names
    } cases[] = {
        {dir.filePath("config/Brennik.ini"), dir.filePath("config/Brennik.ini")},
        {"config/Brennik.ini", "config/Brennik.ini"},
        {"./elsewhere/../config/Brennik.ini", "./elsewhere/../config/Brennik.ini"},
        {"cfg/Brennik.ini", "cfg/Brennik.ini"},
        {"elsewhere/link.ini", "elsewhere/link.ini"},
        {"elsewhere/hard.ini", "elsewhere/hard.ini"},
        {"config/.Brennik.ini.lock", "config/.Brennik.ini.lock"},
        {"config/BrennikClasses.ini", "config/BrennikClasses.ini"},        // not made yet
        {"elsewhere/later.ini", "elsewhere/later.ini"},                    // a link to it
        {"config/.BrennikClasses.ini.lock", "config/.BrennikClasses.ini.lock"},
    };
    for (const auto& c : cases) {
        for (const QStringList& before : {QStringList{"-i", "-lin.hex"}, QStringList{"-lin.hex"}}) {
            const QStringList args = before + QStringList{"-s" + c.save};
            const Outcome r = Start(BRENNIK_EXE, args);
            EXPECT_EQ(r.status, 2) << args.join(' ').toStdString();
            EXPECT_EQ(r.err.toStdString(), ("brennik: \"-s" + c.save + "\": \"" + c.named +
                                            "\" belongs to Brennik's settings, which an image saved there would "
                                            "destroy; -s needs another file name\nThe switches: brennik --help\n")
                                               .toStdString());
        }
    }
    EXPECT_EQ(Read("config/Brennik.ini"), settings);
    EXPECT_FALSE(QFile::exists(dir.filePath("config/BrennikClasses.ini")));
    EXPECT_TRUE(Read("config/.Brennik.ini.lock").isEmpty());
    // Without a usable XDG_CONFIG_HOME the settings are under HOME.
    QDir(dir.path()).mkpath("home/.config");
    Write("home/.config/Brennik.ini", settings);
    extraEnv.insert("XDG_CONFIG_HOME", "relative");
    extraEnv.insert("HOME", dir.filePath("home"));
    Outcome r = Start(BRENNIK_EXE, {"-i", "-lin.hex", "-shome/.config/Brennik.ini"});
    EXPECT_EQ(r.status, 2) << r.err.toStdString();
    EXPECT_EQ(Read("home/.config/Brennik.ini"), settings);
    // Another name there is a save like any other: ".hex" is added to a name
    // without a dot.
    r = Start(BRENNIK_EXE, {"-i", "-lin.hex", "-shome/.config/Brennik"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(Read("home/.config/Brennik.hex").startsWith(":10000000")) << Read("home/.config/Brennik.hex").toStdString();
}

// A run without the window that only converts files runs in brennik itself;
// it ends exactly as the same run in the window program ends: status,
// standard error, the written file and the settings left behind.
TEST_F(Unattended, AConversionEndsAsTheWindowProgramsRunEnds)
{
    Write("bad.hex", ":0400000001020304F3\n:00000001FF\n");
    QByteArray image(65536, 0);
    for (int i = 0; i < image.size(); ++i) image[i] = char(i * 7 + (i >> 8));
    Write("img.bin", image);
    const QByteArray english = "[Settings]\nProgrammer=0\nPort=Com1\nDevice=67\nProgging=0\n";
    const QByteArray russian = english + "Language=6\nRecDevice0=   93C46\n";
    struct Case {
        QByteArray seed;
        QStringList args;
    };
    const Case cases[] = {
        {english, {"-i", "-t67", "-lin.hex", "-sout"}},
        {english, {"-i", "-lin.hex", "-t67", "-sout"}},                 // -t after -l: a usage error
        {english, {"-i", "-t49", "-ft3", "-limg.bin", "-sout"}},        // a 24C512 from a binary image
        {english, {"-i", "-t48", "-ft3", "-limg.bin", "-sout"}},        // half of it beyond a 24C256
        {english, {"-i", "-t67", "-lin.hex", "-f3FF1", "-sout"}},       // a configuration word
        {english, {"-i", "-g2", "-o2", "-t67", "-lin.hex", "-sout", "-q"}},
        {english, {"-i", "-t67", "-lnothere.hex", "-sout"}},            // a failed load: no save
        {russian, {"-i", "-t67", "-lbad.hex", "-sout"}},                // a checksum error, in Russian
        {english, {"-i", "-t67", "-lin.hex", "-sno/such/folder/out"}},  // an unwritable save
        {russian, {"-i"}},
        {QByteArray(), {"-i", "-lin.hex", "-sout"}},                    // the first start
    };
    for (const Case& c : cases) {
        Outcome outcomes[2];
        QByteArray written[2], settings[2];
        const char* programs[2] = {BRENNIK_EXE, BRENNIK_WINDOW_EXE};
        for (int k = 0; k < 2; ++k) {
            QFile::remove(dir.filePath("out.hex"));
            QFile::remove(dir.filePath("config/Brennik.ini"));
            if (!c.seed.isNull()) Seed(c.seed);
            outcomes[k] = Start(programs[k], c.args);
            written[k] = Read("out.hex");
            settings[k] = Read("config/Brennik.ini");
        }
        const std::string what = c.args.join(' ').toStdString();
        EXPECT_EQ(outcomes[0].status, outcomes[1].status) << what;
        EXPECT_EQ(outcomes[0].err.toStdString(), outcomes[1].err.toStdString()) << what;
        EXPECT_EQ(outcomes[0].out.toStdString(), outcomes[1].out.toStdString()) << what;
        EXPECT_TRUE(written[0] == written[1]) << what;
        EXPECT_EQ(settings[0].toStdString(), settings[1].toStdString()) << what;
    }
}

// A conversion loads no Qt library at all; a run with a device action is
// the window program's.  (The dynamic loader names each library it loads
// when asked to.)
TEST_F(Unattended, AConversionLoadsNoWindowLibrary)
{
    extraEnv.insert("LD_DEBUG", "files");
    Outcome r = Start(BRENNIK_EXE, {"-i", "-t67", "-lin.hex", "-sout"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.err.contains("file=libstdc++.so")) << r.err.left(300).toStdString();
    EXPECT_FALSE(r.err.contains("file=libQt6")) << r.err.toStdString();
    EXPECT_TRUE(Read("out.hex").startsWith(":1000000001020304FF3FFF3FFF3FFF3FFF3FFF3F72"));
    r = Start(BRENNIK_EXE, {"-i", "-t67", "-r", "-sbackup"});
    EXPECT_TRUE(r.err.contains("file=libQt6Widgets.so")) << r.err.left(300).toStdString();
}

// brennik alone, without its window program beside it or in its installed
// place: a conversion still runs, any other run ends with status 127.
TEST_F(Unattended, WithoutItsWindowProgramOnlyConversionsRun)
{
    QDir(dir.path()).mkpath("alone");
    const QString alone = dir.filePath("alone/brennik");
    ASSERT_TRUE(QFile::copy(BRENNIK_EXE, alone));
    const QByteArray program = alone.toLocal8Bit();
    Outcome r = Start(program.constData(), {"-i", "-t67", "-lin.hex", "-sout"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(Read("out.hex").startsWith(":1000000001020304FF3F"));
    r = Start(program.constData(), {"-i", "-t67", "-r"});
    EXPECT_EQ(r.status, 127);
    EXPECT_EQ(r.err, "brennik: cannot find the window program brennik-window\n");
}

// An error line carries the language's own error label once, although the
// programmer's error texts already open with it.
TEST_F(Unattended, ErrorLinesCarryTheirLanguagesLabelOnce)
{
    for (const char* language : {"0", "6"}) {
        Seed(QByteArray("[Settings]\nProgrammer=0\nPort=Com1\nDevice=67\nLanguage=") + language + "\n");
        const Outcome r = Start(BRENNIK_EXE, {"-i", "-t67", "-lnothere.hex"});
        EXPECT_EQ(r.status, 1);
        const QString label = QString::fromUtf8(language[0] == '0' ? "Brennik error: Cannot open file"
                                                                   : "Ошибка Brennik: Не удаётся открыть файл");
        EXPECT_TRUE(r.err.startsWith(label)) << r.err.toStdString();
        EXPECT_EQ(r.err.count("Brennik"), 1) << r.err.toStdString();
    }
}

// Every line of a run is in the stored language, the first one too: usage
// errors (read before anything else) with the usage after them, a file that
// cannot be read and the save it stops, a question the run answered No, a
// bad record's place, and brennik without its window program.  The
// program's own prefix, switches, files and settings keep their names.
TEST_F(Unattended, RunLinesComeInTheStoredLanguage)
{
    QDir(dir.path()).mkpath("alone");
    ASSERT_TRUE(QFile::copy(BRENNIK_EXE, dir.filePath("alone/brennik")));
    const QByteArray alone = dir.filePath("alone/brennik").toLocal8Bit();
    Write("bad.hex", ":0400000001020304F2\n:04001000010G0304F2\n:00000001FF\n");
    const QString missing = "\"" + dir.filePath("missing.hex") + "\"";
    const QString bad = "\"" + dir.filePath("bad.hex") + "\"";
    const struct {
        const char* language;
        const char* program;
        QStringList args;
        int status;
        QString err;   // standard error begins with it
        QString line;  // ... and holds this line
    } cases[] = {
        {"6", BRENNIK_EXE, {"-z"}, 2, "brennik: неизвестный ключ -z\nКлючи: brennik --help\n", {}},
        {"6", BRENNIK_EXE, {"-i", "-t999"}, 2, "brennik: -t999: нет устройства с номером 999\nКлючи: brennik --help\n", {}},
        {"6", BRENNIK_EXE, {"-i", "-t48", "-lin.hex", "-f1234"}, 2,
         "brennik: -f1234: у 24C256 нет слова конфигурации\nКлючи: brennik --help\n", {}},
        {"6", BRENNIK_EXE, {"-i", "-lmissing.hex", "-sout"}, 1,
         "Ошибка Brennik: Не удаётся открыть файл " + missing + ": No such file or directory\n"
         "brennik: не удаётся прочитать файл \"missing.hex\"\n"
         "brennik: сохранение \"out.hex\": не выполнено после ошибки выше\n", {}},
        {"6", BENCHRUN_EXE, {"-i", "-t67", "-lin.hex", "-p"}, 1, "Brennik вопрос: ",
         "brennik: программирование: не выполнено: на вопрос \"Вы действительно хотите запрограммировать "
         "устройство?\" дан ответ «Нет» (запуск без окна отвечает «Нет» на все вопросы); отключите подтверждение "
         "программирования (Параметры или Progging=0 в Brennik.ini)\n"},
        {"6", alone.constData(), {"-i", "-t67", "-r"}, 127, "brennik: не найдена программа окна brennik-window\n", {}},
        {"2", BRENNIK_EXE, {"-i", "-lin.hex", "-sa.hex", "-sb.hex"}, 2,
         "brennik: \"-sb.hex\" : -s est donné deux fois (\"-sa.hex\" avant) ; une exécution enregistre un seul "
         "fichier\nLes options : brennik --help\n", {}},
        {"2", BRENNIK_EXE, {"-i", "-l"}, 2,
         "brennik: -l attend un nom de fichier juste après (-lVALEUR)\nLes options : brennik --help\n", {}},
        {"2", BRENNIK_EXE, {"-i", "-ft12"}, 2,
         "brennik: -ft12 : le type de fichier est le seul chiffre après -ft\nLes options : brennik --help\n", {}},
        {"2", BRENNIK_EXE, {"-i", "-t67", "-lbad.hex", "-sout"}, 1,
         "Erreur Brennik : Erreur dans le fichier ! (" + bad +
             ", ligne 2 : la colonne 13 contient un caractère qui n'est pas un chiffre hexadécimal)\n",
         "brennik: le fichier \"bad.hex\" n'a pas été lu sans erreur\n"
         "brennik: enregistrer \"out.hex\" : non fait après l'échec ci-dessus\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.args.join(' ').toStdString());
        Seed(QByteArray("[Settings]\nProgrammer=0\nPort=Com1\nDevice=67\nProgging=1\nLanguage=") + c.language + "\n");
        const Outcome r = Start(c.program, c.args, c.program == std::string(BENCHRUN_EXE));
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.err.startsWith(c.err)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.line)) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath("out.hex")));
    }
    // The usage that --help prints.
    Seed("[Settings]\nLanguage=6\n");
    Outcome r = Start(BRENNIK_EXE, {"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.startsWith("Использование: brennik [ключи]\n  -ftN     тип файла для -l:")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("(в окне: Справка, Содержание или F1).\n")) << r.out.toStdString();
}

// A load that gives the device nothing has failed like any other: the run
// ends before the device is touched or a file is saved.  A word-wide
// (INHX16) file on a byte-wide EEPROM, a file without data at the device's
// addresses; while a byte file whose first record merely has more digits
// after it on its line is read as the byte file it is.
TEST_F(Unattended, ALoadThatGivesTheDeviceNothingFailsTheRun)
{
    const QByteArray keep = ":0400000011223344AA\r\n:00000001FF\r\n";
    Write("w16.hex", ":0200000001020304F4\n:00000001FF\n");         // two words
    Write("outside.hex", ":01800000552A\n:00000001FF\n");             // beyond a 24C256
    Write("end.hex", ":00000001FF\n");
    Write("digits.hex", ":0400000001020304F20011223344556677\n:00000001FF\n");
    Write("zeros.hex", ":" + QByteArray(1 << 20, '0'));
    const struct {
        const char* device;
        QString file;
        QString line;   // on standard error; empty: the run succeeds
    } cases[] = {
        {"-t48", "w16.hex", "brennik: nothing was loaded from \"w16.hex\": it holds no data for the 24C256\n"},
        {"-t48", "outside.hex", "brennik: nothing was loaded from \"outside.hex\": it holds no data for the 24C256\n"},
        {"-t67", "end.hex", "brennik: nothing was loaded from \"end.hex\": it holds no data for the PIC 16F84\n"},
        {"-t48", "digits.hex",
         "Brennik error: Error in file! (\"" + dir.filePath("digits.hex") +
             "\", line 1: the record's length gives it 18 hex digits, but its line holds 34)\n"},
        // A broken first record is named, not taken for a word-wide file.
        {"-t48", "zeros.hex",
         "Brennik error: Error in file! (\"" + dir.filePath("zeros.hex") +
             "\", line 1: the record's length gives it 10 hex digits, but its line holds 1048576)\n"
             "brennik: file \"zeros.hex\" was not read cleanly\n"},
        {"-t67", "zeros.hex",
         "Brennik error: Error in file! (\"" + dir.filePath("zeros.hex") +
             "\", line 1: the record's length gives it 10 hex digits, but its line holds 1048576)\n"
             "brennik: file \"zeros.hex\" was not read cleanly\n"},
    };
    for (const auto& c : cases) {
        Write("keep.hex", keep);
        const Outcome r = Start(BRENNIK_EXE, {"-i", c.device, "-l" + c.file, "-skeep.hex"});
        if (c.line.isEmpty()) {
            EXPECT_EQ(r.status, 0) << r.err.toStdString();
            EXPECT_TRUE(Read("keep.hex").startsWith(":1000000001020304FFFFFFFFFFFFFFFFFFFFFFFFF2")) << c.file.toStdString();
            continue;
        }
        EXPECT_EQ(r.status, 1) << c.file.toStdString();
        EXPECT_TRUE(r.err.contains(c.line)) << r.err.toStdString();
        EXPECT_TRUE(r.err.endsWith("brennik: save \"keep.hex\" not done after the failure above\n")) << r.err.toStdString();
        EXPECT_EQ(Read("keep.hex"), keep) << c.file.toStdString();
    }
    // The window program's run stops before the device, too.
    const Outcome r = Start(BRENNIK_EXE, {"-i", "-t48", "-lw16.hex", "-p", "-v", "-q"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.toStdString(),
              "Brennik information: This filetype is not supported for eeprom files.\n"
              "brennik: nothing was loaded from \"w16.hex\": it holds no data for the 24C256\n"
              "brennik: program not done after the failure above\n"
              "brennik: verify not done after the failure above\n");
}

// An Intel HEX file is text whatever comes before its first record (a byte
// order mark, blank lines, blanks) and whatever ends its lines (LF, CR LF or
// a CR alone): the chip gets the records' words.  A file that holds no
// records stays a binary image, also when it begins with a blank.
TEST_F(Unattended, TextFilesAreReadAsTextWhateverTheirStartAndLineEnds)
{
    const struct {
        const char* name;
        QByteArray bytes;
        const char* chip;
    } cases[] = {
        {"blankline.hex", "\n:020000000102FB\n:020002000304F5\n:00000001FF\n", "0201\n0403\n3FFF\n"},
        {"bom.hex", "\xEF\xBB\xBF:020000000102FB\r\n:020002000304F5\r\n:00000001FF\r\n", "0201\n0403\n3FFF\n"},
        {"blanks.hex", " \t :020000000102FB\n  :020002000304F5\n:00000001FF\n", "0201\n0403\n3FFF\n"},
        {"cr.hex", ":020000000102FB\r:020002000304F5\r:00000001FF\r", "0201\n0403\n3FFF\n"},
        {"blank.bin", " \x3F\x01", "3F20\n3F01\n3FFF\n"},
    };
    for (const auto& c : cases) {
        Write(c.name, c.bytes);
        const Outcome r = Start(BENCHRUN_EXE, {"-i", "-t67", QString("-l") + c.name, "-p", "-q"}, true);
        EXPECT_EQ(r.status, 0) << c.name << ": " << r.err.toStdString();
        EXPECT_TRUE(Read("chip.txt").startsWith(c.chip)) << c.name << ": " << Read("chip.txt").left(20).data();
    }
}


// Text saved as UTF-16, with or without its byte order mark.
QByteArray Utf16Of(const QString& text, bool little, bool bom = true)
{
    const std::string bytes = brennik::test::Utf16(text.toStdU16String(), little, bom);
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// A text image is read as text however it begins and however it is saved
// (comment lines, UTF-16, S-records in lower case); a text without records
// is refused, with the way to take its characters; only a file that is no
// text is a binary image.  A word-wide file whose first
// record also adds up as a byte record is read as words.  (Conversions: the
// saved file shows what was loaded.)
TEST_F(Unattended, TextImagesAreReadAsTextAndOtherFilesAsBinary)
{
    const QByteArray records = ":0400000001020304F2\r\n:00000001FF\r\n";
    const QByteArray loaded = ":1000000001020304FFFFFFFFFFFFFFFFFFFFFFFFF2\r\n";
    const struct {
        const char* name;
        QByteArray bytes;
        const char* device;
        QByteArray saved;   // the start of the saved file; empty: nothing loaded, the run fails
    } cases[] = {
        {"comment.hex", "# built by make\n" + records, "-t48", loaded},
        {"semicolon.hex", "; board 2\r\n" + records, "-t48", loaded},
        {"utf16le.hex", Utf16Of(QString::fromLatin1(records), true), "-t48", loaded},
        {"utf16be.hex", Utf16Of(QString::fromLatin1(records), false), "-t48", loaded},
        {"lower.s19", "s107000001020304EE\ns9030000fc\n", "-t48", loaded},
        {"newline.hex", "\n", "-t48", ""},
        {"comments.hex", "# nothing here yet\n", "-t48", ""},
        {"message.bin", "HELLO WORLD\n", "-t48", ""},
        {"message.bin", QByteArray("HELLO WORLD\n\0", 13), "-t48", ":1000000048454C4C4F20574F524C440A00FFFFFF"},
        {"words.hex",
         ":010000040000FB\n:100000000B53196313053C242AEC09632CA928FA2558356C3D4A21172AA007090ABE21CABB\n:00000001FF\n",
         "-t67", ":10000000530B63190513243CEC2A6309A92CFA28"},
    };
    for (const auto& c : cases) {
        Write(c.name, c.bytes);
        Write("out.hex", "old");
        const Outcome r = Start(BRENNIK_EXE, {"-i", c.device, QString("-l") + c.name, "-sout.hex"});
        if (c.saved.isEmpty()) {
            EXPECT_EQ(r.status, 1) << c.name;
            EXPECT_TRUE(r.err.startsWith("Brennik error: \"" + dir.filePath(c.name) +
                                         "\" is text without Intel HEX records or S-records, so nothing was loaded; "
                                         "to load its characters as a binary image, give -ft3\n"))
                << c.name << ": " << r.err.toStdString();
            EXPECT_EQ(Read("out.hex"), "old") << c.name;
            continue;
        }
        EXPECT_EQ(r.status, 0) << c.name << ": " << r.err.toStdString();
        EXPECT_EQ(r.err.toStdString(), "") << c.name;
        EXPECT_TRUE(Read("out.hex").startsWith(c.saved)) << c.name << ": " << Read("out.hex").left(44).toStdString();
    }
}

// A record the format does not allow fails the run, naming the file, the
// line and why, before the chip or the save; records that give a location
// two values are read as written (the last one holds) and the run says so.
TEST_F(Unattended, RecordsTheFormatDoesNotAllowFailTheRun)
{
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;   // empty: the run succeeds
    } cases[] = {
        {"type06.hex", ":0400000001020304F2\n:020000061122C5\n:00000001FF\n", "record type 06 is unknown"},
        {"segment.hex", ":0400000001020304F2\n:0400000200100000EA\n:00000001FF\n",
         "a type 02 record holds 2 data bytes; this one holds 4"},
        {"end.hex", ":0400000001020304F2\n:020000011122CA\n", "a type 01 record holds 0 data bytes; this one holds 2"},
        {"s4.s19", "S107000001020304EE\nS40500000011E9\nS9030000FC\n", "record type S4 is unknown"},
        {"s5.s19", "S107000001020304EE\nS5030005F7\nS9030000FC\n", "the S5 record counts 5 data records, but the file has 1 before it"},
        {"short.s19", "S107000001020304EE\nS10200FD\nS9030000FC\n",
         "the count 2 of an S1 record is less than the 3 bytes of its address and checksum"},
    };
    for (const auto& c : cases) {
        Write(c.name, c.bytes);
        Write("out.hex", "old");
        const Outcome r = Start(BRENNIK_EXE, {"-i", "-t48", QString("-l") + c.name, "-sout.hex"});
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_TRUE(r.err.startsWith("Brennik error: Error in file! (\"" + dir.filePath(c.name) + "\", line 2: " + c.reason + ")\n"))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.endsWith("brennik: save \"out.hex\" not done after the failure above\n")) << r.err.toStdString();
        EXPECT_EQ(Read("out.hex"), "old") << c.name;
    }
    const struct {
        const char* name;
        QByteArray bytes;
        const char* note;
        const char* saved;
    } twice[] = {
        {"twice.hex", ":0400000001020304F2\n:0400010002AABB058F\n:00000001FF\n",
         "records give 2 locations a second, different value (the first at 0002h, line 2)", ":100000000102AABB05FF"},
        {"once.hex", ":0400000001020304F2\n:01000100AA54\n:00000001FF\n",
         "records give 1 location a second, different value (at 0001h, line 2)", ":1000000001AA0304FF"},
    };
    for (const auto& c : twice) {
        Write(c.name, c.bytes);
        const Outcome r = Start(BRENNIK_EXE, {"-i", "-t48", QString("-l") + c.name, "-sout.hex"});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(r.err.toStdString(), "Brennik information: \"" + dir.filePath(c.name).toStdString() + "\": " +
                                           c.note + "; the last value is kept\n");
        EXPECT_TRUE(Read("out.hex").startsWith(c.saved)) << Read("out.hex").left(30).toStdString();
    }
}

// A run reads a file by what it holds (the bench's 24C256 and 16F84): a
// binary image holding a record line is programmed as its bytes; a file of
// records is text (also with a comment in an 8-bit code page, or a line of
// NULs among its records), and a bad record fails the run; UTF-16 text
// without a byte order mark is text; records that end without an end
// record in every text format
// (nor, in S-records, a count record), a record after an end-of-text mark, a
// file of both kinds of records and a text without records (unless -ft3
// asks for its characters) fail the run with the reason before the chip is
// touched.
TEST_F(Unattended, AFileIsReadByHowItBegins)
{
    QByteArray ff(0x8000, '\xFF');
    ff.replace(0x100, 29, "cfg v1\r\n:0400000001020304F2\r\n");
    QByteArray noise(0x8000, '\0');
    quint32 x = 12345;
    for (char& c : noise) c = char((x = x * 1103515245u + 12345u) >> 16);
    noise.replace(0x100, 23, "\r\n:0400000001020304F2\r\n");
    QByteArray utf16;
    for (char c : QByteArray(":0400000001020304F2\r\n:00000001FF\r\n")) utf16 += QByteArray(1, c) + '\0';
    const QString cut = "Brennik warning: No end record: the file may be cut; what it holds was read (\"%1\")\n";
    const QString mixed = "Brennik error: \"%1\" holds Intel HEX records (from line 1) and S-records (from line 2): "
                          "a file of one kind is needed, so nothing was loaded\n";
    const QString text = "Brennik error: \"%1\" is text without Intel HEX records or S-records, so nothing was loaded; "
                         "to load its characters as a binary image, give -ft3\n";
    const QString afterMark = "Brennik error: Error in file! (\"%1\", line 3: a record follows the end-of-text mark "
                              "(Ctrl+Z), which ends the file)\n";
    const QByteArray s19 = "S00600004844521B\nS107000001020304EE\nS107000405060708DA\n";
    const QByteArray s28 = "S20800000001020304ED\nS20800000405060708D9\n";
    const QByteArray s37 = "S3090000000001020304EC\nS3090000000405060708D8\n";
    const QByteArray hex = ":0400000001020304F2\r\n:0400040005060708DE\r\n";
    const QStringList blank{"FF", "FF", "FF", "FF"}, data{"01", "02", "03", "04"};
    const struct {
        const char* bench;
        const char* device;
        const char* name;
        QByteArray bytes;
        int at;              // the chip's first location checked
        QStringList chip;    // its values from there
        QString line;        // on standard error; empty: the run succeeds
        const char* type = nullptr;   // -ft before -l
    } cases[] = {
        {"jdm-24c256", "-t48", "ff.bin", ff, 0xFF, {"FF", "63", "66", "67", "20"}, ""},
        {"jdm-24c256", "-t48", "noise.bin", noise, 0xFF,
         {QByteArray(1, noise[0xFF]).toHex().toUpper(), "0D", "0A", "3A", "30"}, ""},
        {"jdm-24c256", "-t48", "bad.hex", ":0400000001020304F3" + QByteArray(64, '\0'), 0, {"FF", "FF"},
         "Brennik error: Checksum error! (\"%1\", line 1)\n"},
        {"jdm-24c256", "-t48", "cut.hex", ":0400000001020304F2\r\n", 0, {"FF", "FF"}, cut},
        {"jdm-24c256", "-t48", "mixed.hex", ":0400000001020304F2\r\nS107000001020304EE\r\n:00000001FF\r\n", 0,
         {"FF", "FF"}, mixed},
        {"jdm-16f84", "-t67", "utf16.hex", utf16, 0, {"0201", "0403", "3FFF"}, ""},
        {"jdm-24c256", "-t48", "nuls.hex",
         ":0400000001020304F2\r\n" + QByteArray(16, '\0') + "\r\n:0400040005060708DE\r\n:00000001FF\r\n", 0,
         {"01", "02", "03", "04", "05", "06", "07", "08"}, ""},
        {"jdm-24c256", "-t48", "cut.s19", s19, 0, blank, cut},
        {"jdm-24c256", "-t48", "cut.s28", s28, 0, blank, cut},
        {"jdm-24c256", "-t48", "cut.s37", s37, 0, blank, cut},
        {"jdm-24c256", "-t48", "whole.s19", s19 + "S9030000FC\n", 0, data, ""},
        {"jdm-24c256", "-t48", "counted.s19", s19 + "S5030002FA\n", 0, data, ""},
        {"jdm-24c256", "-t48", "whole.s28", s28 + "S804000000FB\n", 0, data, ""},
        {"jdm-24c256", "-t48", "whole.s37", s37 + "S70500000000FA\n", 0, data, ""},
        {"jdm-24c256", "-t48", "latin1.hex", "; caf\xE9 config\r\n" + hex + ":00000001FF\r\n", 0, data, ""},
        {"jdm-24c256", "-t48", "cp1252.hex", "; \x93quoted\x94 \xA9 2009\r\n" + hex + ":00000001FF\r\n", 0, data, ""},
        {"jdm-24c256", "-t48", "cp1252.s19", "; \x93quoted\x94 \xA9 2009\r\n" + s19 + "S9030000FC\n", 0, data, ""},
        {"jdm-24c256", "-t48", "note.txt", "Remember to program board 2 before Friday.\n", 0, blank, text},
        {"jdm-24c256", "-t48", "ti.txt", "@0000\n01 02 03 04\nq\n", 0, blank, text},
        {"jdm-24c256", "-t48", "nocolon.hex", "0400000001020304F2\n00000001FF\n", 0, blank, text},
        {"jdm-24c256", "-t48", "ti.txt", "@0000\n01 02 03 04\nq\n", 0, {"40", "30", "30", "30"}, "", "-ft3"},
        {"jdm-16f84", "-t67", "source.asm", "\tlist p=16f84\n\torg 0\nstart\tmovlw 0x55\n\tgoto start\n\tend\n", 0,
         {"3FFF", "3FFF"}, text},
        {"jdm-24c256", "-t48", "mark.hex", ":0400000001020304F2\r\n\x1A\r\n:0400040005060708DE\r\n:00000001FF\r\n", 0, blank,
         afterMark},
        {"jdm-24c256", "-t48", "endmark.hex", hex + ":00000001FF\r\n\x1A", 0, data, ""},
    };
    for (const auto& c : cases) {
        benchName = c.bench;
        Write(c.name, c.bytes);
        QStringList args{"-i", c.device};
        if (c.type) args << c.type;
        args << QString("-l") + c.name << "-p" << "-q";
        const Outcome r = Start(BENCHRUN_EXE, args, true);
        const QStringList chip = QString::fromLatin1(Read("chip.txt")).split('\n');
        EXPECT_EQ(chip.mid(c.at, c.chip.size()).join(' ').toStdString(), c.chip.join(' ').toStdString()) << c.name;
        if (c.line.isEmpty()) {
            EXPECT_EQ(r.status, 0) << c.name << ": " << r.err.toStdString();
            continue;
        }
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_TRUE(r.err.startsWith(c.line.arg(dir.filePath(c.name)))) << c.name << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.endsWith("brennik: program not done after the failure above\n")) << r.err.toStdString();
    }
}


// Every record a text image holds is read, or the run stops before the chip
// with the file, the line and why: comments in any 8-bit code page before
// and among the records are text (FFh too: я in cp1251, Ъ in KOI8-R, ÿ in
// Latin-1 and cp1252, a no-break space in cp866, three FFh alone), while
// erased memory, binary code and random bytes stay binary images and a file
// that may be either is refused with both choices; UTF-16 text without
// records is
// refused with the way to take its bytes, whatever -ft reads records (an
// EEPROM image's header may be text: -ft6 reads the bytes after it); two
// records on a line, a record after the end record (two files put
// together) and a record without its start mark stop the run.
TEST_F(Unattended, EveryRecordOfATextImageIsReadOrTheRunStops)
{
    const QByteArray records = ":0400000001020304F2\r\n:0400040005060708DE\r\n:00000001FF\r\n";
    QByteArray erasedAround(0x100, '\xFF');   // an erased 24C02 holding a line of text and a record
    erasedAround.replace(8, 29, "cfg v1\r\n:0400000001020304F2\r\n");
    QByteArray noise(0x100, '\0');
    quint32 x = 4321;
    for (char& c : noise) c = char((x = x * 1103515245u + 12345u) >> 16);
    noise.replace(0x40, 23, "\r\n:0400000001020304F2\r\n");
    QByteArray code;   // 16F84 code as binary words, low byte first, blank words after it
    for (const quint16 w : {0x1683, 0x3000, 0x0086, 0x1283, 0x3055, 0x0086, 0x2805}) code.append(char(w & 0xFF)).append(char(w >> 8));
    code += QByteArray("\xFF\x3F").repeated(1024 - 7);
    const QString note = "Remember to program board 2 before Friday.\r\n";
    const QString source = "\tlist p=16f84\r\n\torg 0\r\nstart\tmovlw 0x55\r\n\tgoto start\r\n\tend\r\n";
    const QString noRecords = "Brennik error: \"%1\" is text without Intel HEX records or S-records, so nothing was "
                              "loaded; to load its characters as a binary image, give -ft3\n";
    const QString badAt = "Brennik error: Error in file! (\"%1\", line %2)\n";
    const QString second = "another record begins in column %1, after this record's checksum; each record needs a line of its own";
    const QString afterEnd = "a record follows the end record of line %1, which ends the records";
    const QStringList data{"01", "02", "03", "04", "05", "06", "07", "08"}, blank{"FF", "FF", "FF", "FF"};
    const struct {
        const char* name;
        QByteArray bytes;
        QStringList chip;   // from location 0 (the 24C02), or the 16F84's words when PIC is given
        QString line;       // the first line on standard error; empty: the run succeeds
        const char* type = nullptr;   // -ft before -l
        bool pic = false;
    } cases[] = {
        // ; прошивка для платы (cp1251), ; L'Haÿ-les-Roses (Latin-1)
        {"cp1251.hex", "; \xEF\xF0\xEE\xF8\xE8\xE2\xEA\xE0 \xE4\xEB\xFF \xEF\xEB\xE0\xF2\xFB\r\n" + records, data, ""},
        {"latin1.hex", "; L'Ha\xFF-les-Roses\r\n" + records, data, ""},
        // ; ОБЪЁМ ПАМЯТИ: прошивка (KOI8-R), ; ёмкость 256 байт (cp866, a no-break space)
        {"koi8r.hex", "; \xEF\xE2\xFF\xB3\xED \xF0\xE1\xED\xF1\xF4\xE9: \xD0\xD2\xCF\xDB\xC9\xD7\xCB\xC1\r\n" + records, data, ""},
        {"cp866.hex", "; \xF1\xAC\xAA\xAE\xE1\xE2\xEC 256\xFF\xA1\xA0\xA9\xE2\r\n" + records, data, ""},
        // ; “Firmware” für Kühlschrank – Größe €5, ÿ (cp1252)
        {"cp1252.hex", "; \x93""Firmware\x94 f\xFCr K\xFChlschrank \x96 Gr\xF6\xDF""e \x80""5, \xFF\r\n" + records, data, ""},
        {"among.hex", ":0400000001020304F2\r\n; \xEF\xF0\xEE\xF8\xE8\xE2\xEA\xE0 \xE4\xEB\xFF\r\n:0400040005060708DE\r\n:00000001FF\r\n",
         data, ""},
        {"erased.bin", QByteArray(0x100, '\xFF'), {"FF", "FF", "FF", "FF"}, ""},
        {"around.bin", erasedAround, {"FF", "FF", "FF", "FF", "FF", "FF", "FF", "FF", "63", "66", "67"}, ""},
        {"noise.bin", noise, {QByteArray(1, noise[0]).toHex().toUpper(), QByteArray(1, noise[1]).toHex().toUpper()}, ""},
        {"code.bin", code, {"1683", "3000", "0086", "1283", "3055", "0086", "2805", "3FFF"}, "", nullptr, true},
        {"ffcomment.hex", "\xFF\xFF\xFF\r\n" + records, data, ""},
        {"doubtful.hex", "\xFF\xFF\xFF\r\n:0400000001020304F2\r\n", blank,
         "Brennik error: \"%1\" holds records from line 2, but they do not make a whole image (one is damaged, out of "
         "place or missing), and the file may as well be a binary image, so nothing was loaded; to load its bytes as a "
         "binary image, give -ft3; to read its records and be told what is wrong with them, give -ft1\n"},
        {"doubtful.hex", "\xFF\xFF\xFF\r\n:0400000001020304F2\r\n", blank,
         "Brennik warning: No end record: the file may be cut; what it holds was read (\"%1\")\n", "-ft1"},
        {"note.txt", Utf16Of(note, true, true), blank, noRecords},
        {"note.txt", Utf16Of(note, true, false), blank, noRecords},
        {"note.txt", Utf16Of(note, false, true), blank, noRecords},
        {"note.txt", Utf16Of(note, true, true), blank, noRecords, "-ft1"},
        {"note.txt", Utf16Of(note, true, true), blank, noRecords, "-ft2"},
        {"note.txt", Utf16Of(note, true, true), blank, noRecords, "-ft4"},
        {"note.txt", Utf16Of(note, true, true), blank, noRecords, "-ft5"},
        // As an EEPROM image, its first 152 bytes are the header; a note that
        // ends within them would load nothing.
        {"note.e2p", Utf16Of(note + note, true, true), {"6F", "00", "72", "00"}, "", "-ft6"},
        {"note.txt", Utf16Of(note, true, true), blank, noRecords, "-ft6"},
        {"note.txt", Utf16Of(note, true, true), {"FF", "FE", "52", "00"}, "", "-ft3"},
        {"source.asm", Utf16Of(source, true, true), {"3FFF", "3FFF"}, noRecords, nullptr, true},
        {"two.hex", ":0400000001020304F2:0400040005060708DE\r\n:00000001FF\r\n", blank, badAt.arg("%1", "1: " + second.arg(20))},
        {"blank.hex", ":0400000001020304F2 :0400040005060708DE\r\n:00000001FF\r\n", blank,
         badAt.arg("%1", "1: " + second.arg(21))},
        {"two.s19", "S107000001020304EES107000405060708DA\r\nS9030000FC\r\n", blank, badAt.arg("%1", "1: " + second.arg(19))},
        {"both.s19", "S00600004844521B\r\nS107000001020304EE\r\nS9030000FC\r\nS00600004844521B\r\nS107000405060708DA\r\nS9030004F8\r\n",
         blank, badAt.arg("%1", "4: " + afterEnd.arg(3))},
        {"after.hex", ":0400000001020304F2\r\n:00000001FF\r\n:0400040005060708DE\r\n:00000001FF\r\n", blank,
         badAt.arg("%1", "3: " + afterEnd.arg(2))},
        {"nomark.hex", ":0400000001020304F2\r\n8400040005060708DE\r\n:00000001FF\r\n", blank,
         badAt.arg("%1", "2: the line holds hex digits alone: a record without its start mark \":\"")},
        {"nomark.s19", "S107000001020304EE\r\n107000405060708DA\r\nS9030000FC\r\n", blank,
         badAt.arg("%1", "2: the line holds hex digits alone: a record without its start mark \"S\"")},
        {"junk.hex", ":0400000001020304F2\r\njunk:0400040005060708DE\r\n:00000001FF\r\n", blank,
         badAt.arg("%1", "2: a record begins in column 5, after other text on its line; put it at the start of a "
                         "line of its own, or begin the line with ; to keep it as a comment")},
    };
    for (const auto& c : cases) {
        const QString what = QString(c.name) + (c.type ? QString(" ") + c.type : QString());
        benchName = c.pic ? "jdm-16f84" : "jdm-24c02";
        Write(c.name, c.bytes);
        QStringList args{"-i", c.pic ? "-t67" : "-t41"};
        if (c.type) args << c.type;
        args << QString("-l") + c.name << "-p" << "-q";
        const Outcome r = Start(BENCHRUN_EXE, args, true);
        const QStringList chip = QString::fromLatin1(Read("chip.txt")).split('\n');
        EXPECT_EQ(chip.mid(0, c.chip.size()).join(' ').toStdString(), c.chip.join(' ').toStdString()) << what.toStdString();
        if (c.line.isEmpty()) {
            EXPECT_EQ(r.status, 0) << what.toStdString() << ": " << r.err.toStdString();
            continue;
        }
        EXPECT_EQ(r.status, 1) << what.toStdString();
        EXPECT_TRUE(r.err.startsWith(c.line.arg(dir.filePath(c.name)))) << what.toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.endsWith("brennik: program not done after the failure above\n")) << r.err.toStdString();
    }
    // A save onto a file with a comment in cp1251 writes its records back,
    // not the comment's characters.
    Write("fw.hex", "; \xEF\xF0\xEE\xF8\xE8\xE2\xEA\xE0 \xE4\xEB\xFF \xEF\xEB\xE0\xF2\xFB\r\n" + records);
    const Outcome r = Start(BRENNIK_EXE, {"-i", "-t41", "-lfw.hex", "-sfw.hex"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(Read("fw.hex").startsWith(":100000000102030405060708FFFFFFFFFFFFFFFF")) << Read("fw.hex").left(44).data();
}

// Characters saved as UTF-32, with its byte order mark or without.
QByteArray Utf32Of(const QString& text, bool little, bool bom = true)
{
    const std::string bytes = brennik::test::Utf32(text.toStdString(), little, bom);
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// The 24C256's 32 KB as srec_cat reads a file (holes FFh); empty when it
// cannot read it.
QByteArray SrecCatImage(const QString& file, const char* format)
{
    QProcess p;
    p.start("srec_cat", {file, format, "-fill", "0xFF", "0", "0x8000", "-o", "-", "-binary"});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "srec_cat cannot read " << file.toStdString() << " (scripts/install-deps.sh installs it): "
                      << p.readAllStandardError().toStdString();
        return {};
    }
    return p.readAllStandardOutput();
}

// A run's automatic reading (a conversion of the 24C256's image to Intel
// HEX): a file whose text, in one of the encodings the reading knows, is a
// whole text image is read as its records whatever its comments hold
// before, among and after them: FFh in runs (cp1251 я, cp866 no-break
// spaces), NUL and BEL, and in UTF-16 and UTF-32 (with or without a byte
// order mark) the C1 characters of cp1252 text converted as Latin-1.  The
// saved image holds the bytes srec_cat reads
// from the file (or, where it reads no UTF-16 or UTF-32, from the same text
// in UTF-8).  On the bench the chip gets the records, not the characters.
TEST_F(Unattended, AWholeTextImageIsReadAsItsRecordsWhateverItsCommentsHold)
{
    const QByteArray records = ":0400000001020304F2\n", more = ":0400040005060708DE\n", end = ":00000001FF\n";
    const QByteArray ya8(8, '\xFF');
    const QByteArray cp866 = "; \x80\xA4\xE0\xA5\xE1" + ya8 + "\x87\xAD\xA0\xE7\xA5\xAD\xA8\xA5";   // ; Адрес ... Значение
    const struct {
        const char* name;
        QByteArray bytes;
        const char* format = "-intel";
    } eightBit[] = {
        {"cp1252.hex", "; Preis \x80 5, \x93Platine\x94\n" + records + end},
        {"cp866.hex", cp866 + "\n" + records + end},
        {"ya8.hex", "; " + ya8 + "\n" + records + end},
        {"yaspaced.hex", "; \xFF \xFF \xFF \xFF \xFF \xFF \xFF \xFF \xFF\n" + records + end},
        {"ya3.hex", "; \xFF\xFF\xFF\n" + records + end},
        {"ya7.hex", "; " + QByteArray(7, '\xFF') + "\n" + records + end},
        {"nul.hex", QByteArray("; a\0b\n", 6) + records + end},
        {"bel.hex", "; a\ab\n" + records + end},
        {"among.hex", records + "; \xFF\xFF\xFF\n" + more + end},
        {"cp866among.hex", records + cp866 + "\n" + more + end},
        {"nul.s19", QByteArray("; a\0b\n", 6) + "S107000001020304EE\nS9030000FC\n", "-motorola"},
    };
    const QString c1 = QString::fromUtf8("; Preis \u0080 5, \u0093Platine\u0094\n");
    const QString text = c1 + QString::fromLatin1(records + end);
    const struct {
        const char* name;
        QByteArray bytes;
    } wide[] = {
        {"c1-utf16le.hex", Utf16Of(text, true)},
        {"c1-utf16be.hex", Utf16Of(text, false)},
        {"c1-utf16le-nobom.hex", Utf16Of(text, true, false)},
        {"c1-utf16be-nobom.hex", Utf16Of(text, false, false)},
        {"c1-utf32le.hex", Utf32Of(text, true)},
        {"c1-utf32be.hex", Utf32Of(text, false)},
        {"c1-utf32le-nobom.hex", Utf32Of(text, true, false)},
        {"c1-utf32be-nobom.hex", Utf32Of(text, false, false)},
        {"utf32le.hex", Utf32Of(QString::fromLatin1(records + more + end), true)},
        {"utf32be-nobom.hex", Utf32Of(QString::fromLatin1(records + more + end), false, false)},
    };
    const auto convert = [&](const char* name, const QByteArray& bytes, const QString& twin, const char* format) {
        SCOPED_TRACE(name);
        Write(name, bytes);
        QFile::remove(dir.filePath("out.hex"));
        const Outcome r = Start(BRENNIK_EXE, {"-i", "-t48", QString("-l") + name, "-sout.hex"});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(r.err.toStdString(), "");
        const QByteArray theirs = SrecCatImage(dir.filePath(twin), format);
        EXPECT_TRUE(theirs.startsWith("\x01\x02\x03\x04")) << theirs.left(8).toHex().toStdString();
        EXPECT_EQ(SrecCatImage(dir.filePath("out.hex"), "-intel").toHex().toStdString(), theirs.toHex().toStdString());
    };
    for (const auto& c : eightBit)
        convert(c.name, c.bytes, c.name, c.format);
    for (const auto& c : wide) {
        const QString twin = QString(c.name) + ".utf8";
        Write(twin, (QString(c.name).startsWith("c1") ? text : QString::fromLatin1(records + more + end)).toUtf8());
        convert(c.name, c.bytes, twin, "-intel");
    }

    // The file of the report, as iconv made it from cp1252 taken for
    // Latin-1, programmed and verified on a 24C256.
    benchName = "jdm-24c256";
    Write("chip-before.txt", QByteArray("5A\n").repeated(32768));
    Write("report.hex", Utf16Of(text, true));
    const Outcome r = Start(BENCHRUN_EXE, {"-i", "-t48", "-lreport.hex", "-p", "-v"}, true);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(QString::fromLatin1(Read("chip.txt")).split('\n').mid(0, 5).join(' ').toStdString(), "01 02 03 04 FF");
}

// A text image that is damaged (two records on a line, also with a word
// between them, a record after the end record, a file cut short, a wrong
// checksum) fails the run with the same reason in UTF-16 and UTF-32, with or
// without a byte order mark, as in 8-bit text, before the chip.
TEST_F(Unattended, ADamagedTextImageIsReportedInEveryEncoding)
{
    const QByteArray records = ":0400000001020304F2\n", more = ":0400040005060708DE\n", end = ":00000001FF\n";
    const QByteArray damaged[] = {
        ":0400000001020304F2:0400040005060708DE\n" + end,
        ":0400000001020304F2 then:0400040005060708DE\n" + end,
        records + end + more + end,
        records,
        ":0400000001020304F3\n" + end,
    };
    for (const QByteArray& text : damaged) {
        Write("twin.hex", text);
        const Outcome twin = Start(BRENNIK_EXE, {"-i", "-t48", "-ltwin.hex", "-sout.hex"});
        EXPECT_EQ(twin.status, 1) << text.toStdString();
        ASSERT_TRUE(twin.err.startsWith("Brennik ")) << twin.err.toStdString();
        const QString latin1 = QString::fromLatin1(text);
        const struct {
            const char* name;
            QByteArray bytes;
        } encodings[] = {
            {"utf16le.hex", Utf16Of(latin1, true)},
            {"utf16be.hex", Utf16Of(latin1, false, false)},
            {"utf32le.hex", Utf32Of(latin1, true)},
            {"utf32be.hex", Utf32Of(latin1, false)},
            {"utf32le-nobom.hex", Utf32Of(latin1, true, false)},
            {"utf32be-nobom.hex", Utf32Of(latin1, false, false)},
        };
        for (const auto& e : encodings) {
            Write(e.name, e.bytes);
            const Outcome r = Start(BRENNIK_EXE, {"-i", "-t48", QString("-l") + e.name, "-sout.hex"});
            EXPECT_EQ(r.status, 1) << e.name << ": " << text.toStdString();
            EXPECT_EQ(r.err.toStdString(), QString(twin.err).replace("twin.hex", e.name).toStdString()) << text.toStdString();
        }
    }
}

// Files that are no whole text image: an erased dump, a code image, random
// bytes and an erased image holding a line of text and a record without an
// end record stay binary images (the saved image holds their bytes, as
// srec_cat reads them); a file that may be a damaged text image as well as a
// binary image (a binary that begins like a record, damaged records after a
// comment that is no text) is refused with both ways to read it; a note
// without records, in UTF-16 with C1 characters too and in UTF-32 with or
// without a byte order mark, is refused with the way to take its
// characters, also where -ft1 or -ft5 asks for records.
TEST_F(Unattended, BinaryImagesStayBinaryAndAFileThatMayBeEitherIsRefused)
{
    QByteArray code;   // 16F84 code as binary words, low byte first, blank words after it
    for (const quint16 w : {0x1683, 0x3000, 0x0086, 0x1283, 0x3055, 0x0086, 0x2805}) code.append(char(w & 0xFF)).append(char(w >> 8));
    code += QByteArray("\xFF\x3F").repeated(1024 - 7);
    QByteArray noise(0x8000, '\0');
    quint32 x = 12345;
    for (char& c : noise) c = char((x = x * 1103515245u + 12345u) >> 16);
    noise.replace(0x100, 23, "\r\n:0400000001020304F2\r\n");
    QByteArray around(0x8000, '\xFF');
    around.replace(0x100, 29, "cfg v1\r\n:0400000001020304F2\r\n");
    const struct {
        const char* name;
        QByteArray bytes;
    } binaries[] = {
        {"erased.bin", QByteArray(0x8000, '\xFF')},
        {"code.bin", code},
        {"noise.bin", noise},
        {"around.bin", around},
    };
    for (const auto& c : binaries) {
        Write(c.name, c.bytes);
        const Outcome r = Start(BRENNIK_EXE, {"-i", "-t48", QString("-l") + c.name, "-sout.hex"});
        EXPECT_EQ(r.status, 0) << c.name << ": " << r.err.toStdString();
        EXPECT_EQ(SrecCatImage(dir.filePath("out.hex"), "-intel").toHex().toStdString(),
                  SrecCatImage(dir.filePath(c.name), "-binary").toHex().toStdString())
            << c.name;
    }

    const QString either = "Brennik error: \"%1\" holds records from line %2, but they do not make a whole image (one is "
                           "damaged, out of place or missing), and the file may as well be a binary image, so nothing was "
                           "loaded; to load its bytes as a binary image, give -ft3; to read its records and be told what is "
                           "wrong with them, give %3\n";
    const QString note = "Brennik error: \"%1\" is text without Intel HEX records or S-records, so nothing was loaded; "
                         "to load its characters as a binary image, give -ft3\n";
    const QByteArray head = code.left(64);
    const struct {
        const char* name;
        QByteArray bytes;
        QString line;   // the first line on standard error; empty: the conversion succeeds
        QByteArray saved = {};   // its start
        const char* type = nullptr;   // -ft before -l
    } refused[] = {
        {"colon.bin", ":10000000" + head, either.arg("%1", "1", "-ft1")},
        {"colon.bin", ":10000000" + head, "", ":100000003A3130303030303030831600308600", "-ft3"},
        {"s.bin", "S1130000" + head, either.arg("%1", "1", "-ft5")},
        {"nul.hex", QByteArray("; a\0b\n:0400000001020304F3\n:00000001FF\n", 38), either.arg("%1", "2", "-ft1")},
        {"nul.hex", QByteArray("; a\0b\n:0400000001020304F3\n:00000001FF\n", 38),
         "Brennik error: Checksum error! (\"%1\", line 2)\n", {}, "-ft1"},
        {"ya.hex", "; \xFF\xFF\xFF\n:0400000001020304F2\n", either.arg("%1", "2", "-ft1")},
        {"note.txt", Utf16Of(QString::fromUtf8("; Preis \u0080 5, \u0093Platine\u0094\n"), true), note},
        {"note.txt", Utf16Of(QString::fromUtf8("; Preis \u0080 5, \u0093Platine\u0094\n"), true), note, {}, "-ft1"},
        {"note.txt", Utf16Of(QString::fromUtf8("; Preis \u0080 5, \u0093Platine\u0094\n"), true), note, {}, "-ft5"},
        {"note.txt", Utf32Of("a note\n", true), note},
        {"note.txt", Utf32Of("a note\n", false, false), note},
        {"note.txt", Utf32Of("a note\n", true, false), note, {}, "-ft1"},
    };
    for (const auto& c : refused) {
        const std::string what = std::string(c.name) + (c.type ? std::string(" ") + c.type : std::string());
        Write(c.name, c.bytes);
        Write("out.hex", "old");
        QStringList args{"-i", "-t48"};
        if (c.type) args << c.type;
        args << QString("-l") + c.name << "-sout.hex";
        const Outcome r = Start(BRENNIK_EXE, args);
        if (c.line.isEmpty()) {
            EXPECT_EQ(r.status, 0) << what << ": " << r.err.toStdString();
            EXPECT_TRUE(Read("out.hex").startsWith(c.saved)) << what << ": " << Read("out.hex").left(44).toStdString();
            continue;
        }
        EXPECT_EQ(r.status, 1) << what;
        EXPECT_TRUE(r.err.startsWith(c.line.arg(dir.filePath(c.name)))) << what << ": " << r.err.toStdString();
        EXPECT_EQ(Read("out.hex"), "old") << what;
    }
}

// A bare name of -l missing from the current folder is looked up in the
// last open folder (a stored setting), and the run says which file it took.
TEST_F(Unattended, ABareNameFoundInAnotherFolderIsNamed)
{
    QDir(dir.path()).mkpath("project");
    QDir(dir.path()).mkpath("elsewhere");
    Write("project/fw.hex", ":0400000001020304F2\n:00000001FF\n");
    Seed("[Settings]\nProgrammer=0\nPort=Com1\nDevice=67\nProgging=0\nInitDir=" + dir.filePath("project/").toUtf8() + "\n");
    workDir = dir.filePath("elsewhere");
    Outcome r = Start(BRENNIK_EXE, {"-i", "-t67", "-lfw.hex", "-sout"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err.toStdString(),
              "brennik: \"fw.hex\" is not in the current folder; loading \"" + dir.filePath("project/fw.hex").toStdString() + "\"\n");
    EXPECT_TRUE(Read("elsewhere/out.hex").startsWith(":1000000001020304FF3F"));
    // Found in the current folder: nothing to say.
    workDir = dir.filePath("project");
    r = Start(BRENNIK_EXE, {"-i", "-t67", "-lfw.hex", "-sout"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err.toStdString(), "");
}

// Saves as an ordinary user would have them (the test drops to an
// unprivileged user when it runs as root, which may write any file): a file
// the user may not write is refused like a write from the shell, a writable
// file in a folder the user may not write is written in place, and a new
// file cannot be made there.
TEST_F(Unattended, SavesRespectTheUsersRightsOnTheFileAndItsFolder)
{
    constexpr uid_t kNobody = 65534;
    QByteArray program = BRENNIK_EXE;
    if (::geteuid() == 0) {
        for (const QString& name : {QString(""), QString("config"), QString("in.hex"), QString("config/Brennik.ini")})
            ASSERT_EQ(::chown(QFile::encodeName(dir.filePath(name)).constData(), kNobody, kNobody), 0);
        program = ProgramOthersCanRun();
        childSetup = [] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(126);
        };
        const Outcome probe = Start(program.constData(), {"--help"});
        if (probe.status != 0) GTEST_SKIP() << "cannot run the program as an unprivileged user here";
    }
    const QByteArray old = ":0400000011223344AA\r\n:00000001FF\r\n";
    auto make = [&](const QString& name, mode_t mode) {
        Write(name, old);
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        ASSERT_EQ(::chmod(path.constData(), mode), 0);
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(path.constData(), kNobody, kNobody), 0);
        }
    };
    make("ro.hex", 0444);
    Outcome r = Start(program.constData(), {"-i", "-t67", "-lin.hex", "-sro.hex"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.toStdString(), "Brennik error: Cannot write file \"ro.hex\": Permission denied\n");
    EXPECT_EQ(Read("ro.hex"), old);
    EXPECT_EQ(QFileInfo(dir.filePath("ro.hex")).permissions() & QFile::WriteOwner, 0);

    QDir(dir.path()).mkpath("locked");
    make("locked/rw.hex", 0644);
    const QByteArray locked = QFile::encodeName(dir.filePath("locked"));
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(locked.constData(), kNobody, kNobody), 0);
    }
    ASSERT_EQ(::chmod(locked.constData(), 0555), 0);
    r = Start(program.constData(), {"-i", "-t67", "-lin.hex", "-slocked/rw.hex"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(Read("locked/rw.hex").startsWith(":1000000001020304FF3FFF3FFF3FFF3FFF3FFF3F72\r\n"));
    EXPECT_TRUE(Read("locked/rw.hex").endsWith(":00000001FF\r\n"));
    r = Start(program.constData(), {"-i", "-t67", "-lin.hex", "-slocked/new.hex"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.endsWith("locked/new.hex\": Permission denied\n")) << r.err.toStdString();
    EXPECT_EQ(QDir(dir.filePath("locked")).entryList(QDir::Files | QDir::Hidden), QStringList{"rw.hex"});
    ::chmod(locked.constData(), 0755);
}

// Names and links as the shell takes them: names up to the longest a folder
// holds, a link whose file does not exist yet (made, the link kept), a name
// that is no UTF-8 text (loaded as it was saved).
TEST_F(Unattended, NamesAndLinksAreTakenAsTheShellTakesThem)
{
    for (int length : {247, 248, 255}) {
        const QString name = QString(length - 4, 'n') + ".hex";
        for (int round = 0; round < 2; ++round) {   // made, then replaced
            const Outcome r = Start(BRENNIK_EXE, {"-i", "-t67", "-lin.hex", "-s" + name});
            EXPECT_EQ(r.status, 0) << length << ": " << r.err.toStdString();
            EXPECT_TRUE(Read(name).startsWith(":1000000001020304FF3F")) << length;
        }
        QFile::remove(dir.filePath(name));
    }
    EXPECT_EQ(HiddenNames().join(' ').toStdString(), "");

    QDir(dir.path()).mkpath("sub");
    ASSERT_TRUE(QFile::link("sub/target.hex", dir.filePath("dangling.hex")));
    Outcome r = Start(BRENNIK_EXE, {"-i", "-t67", "-lin.hex", "-sdangling.hex"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo(dir.filePath("dangling.hex")).isSymLink());
    EXPECT_TRUE(Read("sub/target.hex").startsWith(":1000000001020304FF3F"));
    ASSERT_TRUE(QFile::link("loop.hex", dir.filePath("loop.hex")));
    r = Start(BRENNIK_EXE, {"-i", "-t67", "-lin.hex", "-sloop.hex"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.endsWith("\"loop.hex\": Too many levels of symbolic links\n")) << r.err.toStdString();

    // The name's bytes pass through a shell: a QString cannot hold them.
    r = Start("/bin/sh", {"-c", "n=$(printf 'f\\351.hex') && \"$0\" -i -t67 -lin.hex -s\"$n\" && \"$0\" -i -t67 -l\"$n\" -scopy.hex",
                          BRENNIK_EXE});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(Read("copy.hex").startsWith(":1000000001020304FF3F"));
}

// A signal that ends the run in the middle of a save (sent here the moment
// the new file is made, and as it is flushed to the disk) leaves the old
// file as it was and no temporary file beside it; a file size limit fails
// the save instead, with its reason, also where the file is written in
// place.
TEST_F(Unattended, ASignalDuringASaveLeavesTheOldFileAndNoTemporaryFile)
{
    const QByteArray old = ":0400000011223344AA\r\n:00000001FF\r\n";
    for (const char* moment : {"BRENNIK_TEST_SIGNAL_AT_CREATE", "BRENNIK_TEST_SIGNAL_AT_FSYNC"}) {
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
            Write("out.hex", old);
            extraEnv = {};
            Preload(SAVE_FAULTS_LIB);
            extraEnv.insert(moment, QString::number(signal));
            const Outcome r = Start(BRENNIK_EXE, {"-i", "-t67", "-lin.hex", "-sout"});
            EXPECT_EQ(r.status, -1) << moment << " " << signal << " did not end the run";
            EXPECT_EQ(Read("out.hex"), old) << moment << " " << signal;
            EXPECT_EQ(HiddenNames().join(' ').toStdString(), "") << moment << " " << signal;
        }
    }
    extraEnv = {};
    childSetup = [] {
        const rlimit small{2000, 2000};
        ::setrlimit(RLIMIT_FSIZE, &small);
    };
    // Replaced, and written in place (a file with another name).
    for (const bool otherName : {false, true}) {
        Write("out.hex", old);
        if (otherName) {
            ASSERT_EQ(::link(QFile::encodeName(dir.filePath("out.hex")).constData(),
                             QFile::encodeName(dir.filePath("other-name.hex")).constData()), 0);
        }
        const Outcome r = Start(BRENNIK_EXE, {"-i", "-t67", "-lin.hex", "-sout"});
        EXPECT_EQ(r.status, 1) << otherName;
        EXPECT_EQ(r.err.toStdString(), "Brennik error: Cannot write file \"out.hex\": File too large\n");
        EXPECT_EQ(Read("out.hex"), old) << otherName;
        EXPECT_EQ(HiddenNames().join(' ').toStdString(), "");
    }
}

// A signal that would end the run while the file itself is written (a file
// with another name, one that cannot be replaced, one of the user's group)
// waits until the file is whole: the run still ends by it, and the file
// holds the whole new image under each of its names, none of the old one's
// tail after it.  The signal comes as the first bytes are written, taken by
// another thread of the program, and as the file is cut to its length.
TEST_F(Unattended, ASignalDuringAWriteInPlaceWaitsUntilTheFileIsWhole)
{
    // Longer than the new image, so that a cut write leaves the old tail.
    const QByteArray old = QByteArray(":0400000011223344AA\r\n").repeated(1000) + ":00000001FF\r\n";
    ASSERT_EQ(Start(BRENNIK_EXE, {"-i", "-t67", "-lin.hex", "-snew.hex"}).status, 0);
    const QByteArray image = Read("new.hex");
    ASSERT_TRUE(image.endsWith(":00000001FF\r\n"));
    ASSERT_LT(image.size(), old.size());
    const auto what = [&](const QByteArray& bytes) {
        return bytes == image ? std::string("the new image")
               : bytes == old ? std::string("the old file")
                              : std::to_string(bytes.size()) + " other bytes";
    };

    enum Target { OtherName, CannotBeReplaced, GroupMember };
    std::vector<Target> targets = {OtherName, CannotBeReplaced};
    if (::geteuid() == 0) targets.push_back(GroupMember);   // only root makes files of other users
    constexpr uid_t kOwner = 1000, kMember = 1001;
    constexpr gid_t kGroup = 2000;
    const QString lib = dir.filePath("bin/save_faults.so");   // one the member can load
    for (const Target target : targets) {
        QByteArray program = BRENNIK_EXE;
        if (target == GroupMember) {
            program = ProgramOthersCanRun();
            ASSERT_TRUE(QFile::copy(SAVE_FAULTS_LIB, lib));
            for (const QString& name : {QString(""), QString("config"), QString("config/Brennik.ini")})
                ASSERT_EQ(::chown(QFile::encodeName(dir.filePath(name)).constData(), kMember, kMember), 0);
            childSetup = [] {
                const gid_t groups[] = {kGroup};
                if (::setgroups(1, groups) != 0 || ::setgid(kMember) != 0 || ::setuid(kMember) != 0) ::_exit(126);
            };
        }
        for (const char* moment : {"BRENNIK_TEST_SIGNAL_AT_WRITE", "BRENNIK_TEST_SIGNAL_AT_TRUNCATE"}) {
            for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
                const std::string trace = std::to_string(target) + " " + moment + " " + std::to_string(signal);
                QFile::remove(dir.filePath("other-name.hex"));
                Write("target.hex", old);
                const QByteArray path = QFile::encodeName(dir.filePath("target.hex"));
                extraEnv = {};
                if (target == OtherName) {
                    ASSERT_EQ(::link(path.constData(), QFile::encodeName(dir.filePath("other-name.hex")).constData()), 0);
                }
                if (target == CannotBeReplaced) extraEnv.insert("BRENNIK_TEST_RENAME_BUSY", "target.hex");
                if (target == GroupMember) {
                    ASSERT_EQ(::chown(path.constData(), kOwner, kGroup), 0);
                    ASSERT_EQ(::chmod(path.constData(), 0664), 0);
                }
                Preload(target == GroupMember ? QFile::encodeName(lib).constData() : SAVE_FAULTS_LIB);
                extraEnv.insert(moment, QString::number(signal));
                const Outcome r = Start(program.constData(), {"-i", "-t67", "-lin.hex", "-starget.hex"});
                EXPECT_EQ(r.status, -1) << trace << ": the signal did not end the run";
                EXPECT_EQ(what(Read("target.hex")), "the new image") << trace;
                if (target == OtherName) {
                    EXPECT_EQ(what(Read("other-name.hex")), "the new image") << trace;
                }
                EXPECT_EQ(HiddenNames().join(' ').toStdString(), "") << trace;
            }
        }
    }
    extraEnv = {};
}

// A save keeps the file it replaces: its owner, group and permissions, and
// its other names.  Root's save of a user's file gives it back to the user;
// a member of the file's group saving it (a user who cannot give a new file
// the owner) writes the file itself.  Only root can make files of other
// users and run the program as one.
TEST_F(Unattended, ASaveKeepsTheFilesOwnerGroupAndOtherNames)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make files of other users";
    constexpr uid_t kOwner = 1000, kMember = 1001;
    constexpr gid_t kGroup = 2000;
    const auto statOf = [&](const QString& name) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(dir.filePath(name)).constData(), &st), 0) << name.toStdString();
        return st;
    };
    const auto make = [&](const QString& name, uid_t uid, gid_t gid, mode_t mode) {
        Write(name, ":0400000011223344AA\r\n:00000001FF\r\n");
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        ASSERT_EQ(::chown(path.constData(), uid, gid), 0);
        ASSERT_EQ(::chmod(path.constData(), mode), 0);
    };
    const QByteArray image = ":1000000001020304FF3FFF3FFF3FFF3FFF3FFF3F72\r\n";

    make("users.hex", kOwner, kOwner, 0640);
    Outcome r = Start(BRENNIK_EXE, {"-i", "-t67", "-lin.hex", "-susers.hex"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(Read("users.hex").startsWith(image));
    struct stat st = statOf("users.hex");
    EXPECT_EQ(st.st_uid, kOwner);
    EXPECT_EQ(st.st_gid, kOwner);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    make("linked.hex", 0, 0, 0644);
    ASSERT_EQ(::link(QFile::encodeName(dir.filePath("linked.hex")).constData(),
                     QFile::encodeName(dir.filePath("other-name.hex")).constData()), 0);
    r = Start(BRENNIK_EXE, {"-i", "-t67", "-lin.hex", "-slinked.hex"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(Read("other-name.hex").startsWith(image));

    // The member runs the program: the folders and the settings are theirs.
    for (const QString& name : {QString(""), QString("config"), QString("in.hex"), QString("config/Brennik.ini")})
        ASSERT_EQ(::chown(QFile::encodeName(dir.filePath(name)).constData(), kMember, kMember), 0);
    make("shared.hex", kOwner, kGroup, 0664);
    childSetup = [] {
        const gid_t groups[] = {kGroup};
        if (::setgroups(1, groups) != 0 || ::setgid(kMember) != 0 || ::setuid(kMember) != 0) ::_exit(126);
    };
    r = Start(ProgramOthersCanRun().constData(), {"-i", "-t67", "-lin.hex", "-sshared.hex"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(Read("shared.hex").startsWith(image));
    st = statOf("shared.hex");
    EXPECT_EQ(st.st_uid, kOwner);
    EXPECT_EQ(st.st_gid, kGroup);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    EXPECT_EQ(HiddenNames().join(' ').toStdString(), "");
}

// A file that cannot be replaced by a rename (a file bound into a container:
// the rename fails with EBUSY, made here by a preloaded rename) is written in
// place: an image of -s, and the settings file.  The settings file's CR LF
// line ends stay, whichever way it is written.
TEST_F(Unattended, AFileThatCannotBeReplacedIsWrittenInPlace)
{
    Write("img.bin", QByteArray(128, '\x5A'));
    for (const char* busy : {"", "out.hex", "Brennik.ini"}) {
        Seed("[Settings]\r\nProgrammer=0\r\nPort=Com1\r\nDevice=67\r\nProgging=0\r\n");
        Write("out.hex", ":0400000011223344AA\r\n:00000001FF\r\n");
        extraEnv = {};
        Preload(SAVE_FAULTS_LIB);
        extraEnv.insert("BRENNIK_TEST_RENAME_BUSY", busy);
        const Outcome r = Start(BRENNIK_EXE, {"-i", "-t40", "-ft3", "-limg.bin", "-sout"});
        EXPECT_EQ(r.status, 0) << busy << ": " << r.err.toStdString();
        EXPECT_TRUE(Read("out.hex").startsWith(":100000005A5A5A5A")) << busy;
        const QByteArray settings = Read("config/Brennik.ini");
        EXPECT_TRUE(settings.contains("\r\nDevice=40\r\n")) << busy << ": " << settings.toStdString();
        EXPECT_EQ(settings.count('\n'), settings.count("\r\n")) << busy << ": " << settings.toStdString();
        EXPECT_EQ(HiddenNames().join(' ').toStdString(), "") << busy;
    }
    extraEnv = {};
}

// A file written in place (it has another name) whose write is ended by a
// kill no program can catch, after the room for the new bytes was taken and
// before they are written, keeps its old contents, with no zeros after
// them: the settings file and an image of -s.  The next run leaves out the
// NUL tail such a kill left in the settings file before.
TEST_F(Unattended, AKilledWriteInPlaceLeavesTheOldContentsWithoutZeros)
{
    const QByteArray seed = "[Settings]\nProgrammer=0\nPort=Com1\nDevice=67\nProgging=0\n";
    const QByteArray old = ":0400000011223344AA\r\n:00000001FF\r\n";
    const auto linkTo = [&](const QString& name) {
        QFile::remove(dir.filePath("other-name"));
        return ::link(QFile::encodeName(dir.filePath(name)).constData(),
                      QFile::encodeName(dir.filePath("other-name")).constData());
    };
    for (const QString& name : {QString("config/Brennik.ini"), QString("out.hex")}) {
        Seed(seed);
        Write("out.hex", old);
        ASSERT_EQ(linkTo(name), 0);
        extraEnv = {};
        Preload(SAVE_FAULTS_LIB);
        extraEnv.insert("BRENNIK_TEST_SIGNAL_BEFORE_WRITE", QString::number(SIGKILL));
        const Outcome r = Start(BRENNIK_EXE, {"-i", "-t40", "-lin.hex", "-sout"});
        EXPECT_EQ(r.status, -1) << name.toStdString() << ": not killed";
        const QByteArray now = Read(name);
        EXPECT_EQ(now, name == "out.hex" ? old : seed) << name.toStdString() << ": " << now.size() << " bytes, "
                                                       << now.count('\0') << " of them NUL";
    }
    extraEnv = {};
    Seed(seed + QByteArray(277, '\0'));
    ASSERT_EQ(linkTo("config/Brennik.ini"), 0);
    const Outcome r = Start(BRENNIK_EXE, {"-i", "-t40", "-lin.hex", "-sout"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    const QByteArray settings = Read("config/Brennik.ini");
    EXPECT_EQ(settings.count('\0'), 0) << settings.size() << " bytes";
    EXPECT_TRUE(settings.startsWith("[Settings]\nProgrammer=0\nPort=Com1\nDevice=40\nProgging=0\n")) << settings.data();
}

// Settings a run cannot store at its end (a settings file or folder the user
// may not write, a full disk: here a file size limit) are named on standard
// error with the reason, in one line; the run's own work stands and the
// file stays as it was.  Root may write anything, so as root the program
// runs as nobody.
TEST_F(Unattended, SettingsThatCannotBeStoredAreNamedWithTheReason)
{
    constexpr uid_t kNobody = 65534;
    const bool root = ::geteuid() == 0;
    const QByteArray seed = "[Settings]\nProgrammer=0\nPort=Com1\nDevice=67\nProgging=0\n; " + QByteArray(3000, 'x') + "\n";
    const std::string ini = dir.filePath("config/Brennik.ini").toStdString();
    const struct {
        const char* what;
        mode_t folder, file;
        rlim_t sizeLimit;   // 0: none
        bool lockLeft;      // an earlier write left its lock file beside the settings
        std::string why;
    } cases[] = {
        {"read-only file", 0755, 0444, 0, false, "Permission denied"},
        {"read-only folder", 0555, 0644, 0, false, QString("\"%1\": Permission denied").arg(dir.filePath("config")).toStdString()},
        {"read-only folder after a write", 0555, 0644, 0, true,
         QString("\"%1\": Permission denied").arg(dir.filePath("config")).toStdString()},
        {"full disk", 0755, 0644, 2000, false, "File too large"},
    };
    QByteArray program = BRENNIK_EXE;
    if (root) program = ProgramOthersCanRun();
    for (const auto& c : cases) {
        Seed(seed);
        QFile::remove(dir.filePath("config/.Brennik.ini.lock"));
        QStringList names = {"", "config", "in.hex", "config/Brennik.ini"};
        if (c.lockLeft) {
            Write("config/.Brennik.ini.lock", "");
            names << "config/.Brennik.ini.lock";
        }
        for (const QString& name : names) {
            if (root) {
                ASSERT_EQ(::chown(QFile::encodeName(dir.filePath(name)).constData(), kNobody, kNobody), 0);
            }
        }
        ASSERT_EQ(::chmod(ini.c_str(), c.file), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath("config")).constData(), c.folder), 0);
        const rlim_t limit = c.sizeLimit;
        childSetup = [root, limit] {
            if (limit) {
                const rlimit small{limit, limit};
                ::setrlimit(RLIMIT_FSIZE, &small);
            }
            if (root && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(126);
        };
        const Outcome r = Start(program.constData(), {"-i", "-t40", "-lin.hex", "-sout"});
        ::chmod(QFile::encodeName(dir.filePath("config")).constData(), 0755);
        ::chmod(ini.c_str(), 0644);
        if (r.status == 126) GTEST_SKIP() << "cannot run the program as an unprivileged user here";
        EXPECT_EQ(r.status, 0) << c.what << ": " << r.err.toStdString();
        EXPECT_EQ(r.err.toStdString(), "brennik: the settings were not stored in \"" + ini + "\": " + c.why + "\n") << c.what;
        EXPECT_EQ(Read("config/Brennik.ini"), seed) << c.what;
        EXPECT_TRUE(Read("out.hex").startsWith(":1000000001020304FFFFFFFFFFFFFFFFFFFFFFFFF2")) << c.what;
        QFile::remove(dir.filePath("out.hex"));
    }
    childSetup = {};
}

// A file with an extended attribute that a new file cannot be given (a
// label the user may not give; refused here by a preloaded fsetxattr) is
// written in place, and keeps it.
TEST_F(Unattended, AFileWhoseAttributesANewFileCannotTakeIsWrittenInPlace)
{
    Write("out.hex", ":0400000011223344AA\r\n:00000001FF\r\n");
    const QByteArray path = QFile::encodeName(dir.filePath("out.hex"));
    if (::setxattr(path.constData(), "user.note", "bench 3", 7, 0) != 0)
        GTEST_SKIP() << "the file system of " << dir.path().toStdString()
                     << " takes no user attribute: " << std::strerror(errno);
    struct stat before {};
    ASSERT_EQ(::stat(path.constData(), &before), 0);
    Preload(SAVE_FAULTS_LIB);
    extraEnv.insert("BRENNIK_TEST_ATTRIBUTE_REFUSED", "user.note");
    const Outcome r = Start(BRENNIK_EXE, {"-i", "-t67", "-lin.hex", "-sout.hex"});
    extraEnv = {};
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(Read("out.hex").startsWith(":1000000001020304FF3F"));
    char note[16] = {};
    EXPECT_EQ(::getxattr(path.constData(), "user.note", note, sizeof note), 7);
    EXPECT_STREQ(note, "bench 3");
    struct stat after {};
    ASSERT_EQ(::stat(path.constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "written in place";
    EXPECT_EQ(HiddenNames().join(' ').toStdString(), "");
}

// A run without the window writes the settings it changes once, at its end
// (here the device of -t with the recent devices, and the folder of -l;
// nothing of -g, -o and -ft): counted as the files that
// take the settings file's place.  (A move from the temporary name is
// watched too, or the kernel would merge the moves to the same name.)
TEST_F(Unattended, ARunWritesItsSettingsOnceAtItsEnd)
{
    Write("img.bin", QByteArray(128, '\x5A'));
    for (const char* program : {BRENNIK_EXE, BRENNIK_WINDOW_EXE}) {
        Seed("[Settings]\nProgrammer=0\nPort=Com1\nDevice=67\nProgging=0\n");
        const int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watcher, 0);
        ASSERT_GE(::inotify_add_watch(watcher, QFile::encodeName(dir.filePath("config")).constData(), IN_MOVED_FROM | IN_MOVED_TO), 0);
        const Outcome r = Start(program, {"-i", "-g3", "-o2", "-t40", "-ft3", "-limg.bin", "-sout"});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        int written = 0;
        alignas(inotify_event) char events[64 * (sizeof(inotify_event) + 256)];
        for (ssize_t n; (n = ::read(watcher, events, sizeof events)) > 0;) {
            for (char* at = events; at < events + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(at);
                if ((e->mask & IN_MOVED_TO) && e->len > 0 && std::string(e->name) == "Brennik.ini") ++written;
                at += sizeof(inotify_event) + e->len;
            }
        }
        ::close(watcher);
        EXPECT_EQ(written, 1) << program;
        const QByteArray settings = Read("config/Brennik.ini");
        EXPECT_TRUE(settings.contains("Device=40")) << settings.data();
        EXPECT_TRUE(settings.contains("InitDir=" + dir.path().toUtf8() + "/")) << settings.data();
        // The selection's recent device, as in the window; not the programmer or port of -g and -o.
        EXPECT_TRUE(settings.contains("RecDevice0=\"   24C01A\"\nRecDevice1=\"   PIC 16F84\"")) << settings.data();
        EXPECT_TRUE(settings.contains("Programmer=0\nPort=Com1\n")) << settings.data();
    }
}

}  // namespace

// Reading the font configuration is most of the start-up of a run that draws
// nothing: a hidden run, with the platform left to the program, reads none.
// (The font library reports each configuration file it loads on standard
// output when asked to.)
TEST_F(Unattended, AHiddenRunReadsNoFontConfiguration)
{
    extraEnv.insert("FC_DEBUG", "1024");
    for (const QStringList& args : {QStringList{"-i"}, QStringList{"-i", "-t67", "-lin.hex", "-sout"}}) {
        Outcome r = Start(BRENNIK_EXE, args);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_FALSE(r.out.contains("config file")) << args.join(' ').toStdString() << ": " << r.out.left(200).toStdString();
    }
    EXPECT_TRUE(Read("out.hex").startsWith(":1000000001020304FF3FFF3FFF3FFF3FFF3FFF3F72"));
}
