// Unattended runs as whole processes: settings seeded in a folder of their
// own, no display (the program picks a platform of its own with -i),
// exit status and standard error checked.  The device runs go through the
// bench twin of the program (a virtual JDM board with a 16F84 on Com1).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <string>

#include <fcntl.h>
#include <grp.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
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
            env.insert("BRENNIK_TEST_BENCH", "jdm-16f84");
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
        if (!p.waitForFinished(30000)) {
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

    Outcome r = Start(BRENNIK_EXE, {"-z"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.startsWith("brennik: unknown switch -z\nUsage:")) << r.err.toStdString();
    // A wrong value or a missing one is a usage error too, and nothing runs.
    for (const char* bad : {"-o-1", "-o5", "-g11", "-t999", "-fzz", "-f3G00", "-f12345"}) {
        r = Start(BRENNIK_EXE, {"-i", "-lin.hex", bad, "-sout"});
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_TRUE(r.err.startsWith(QString("brennik: ") + bad + ": ")) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath("out.hex"))) << bad;
    }
    // One save a run, and to a file: a second -s and a folder are refused.
    QDir(dir.path()).mkpath("outdir");
    for (const QStringList& saves : {QStringList{"-sa.hex", "-sb.hex"}, QStringList{"-soutdir/"}}) {
        r = Start(BRENNIK_EXE, QStringList{"-i", "-lin.hex"} + saves);
        EXPECT_EQ(r.status, 2) << saves.join(' ').toStdString();
        EXPECT_TRUE(r.err.startsWith("brennik: " + saves.back() + ": ")) << r.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("a.hex")));
    EXPECT_FALSE(QFile::exists(dir.filePath("b.hex")));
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
    // -t after -l selects the device and blanks the buffer: the image is lost.
    r = Start(BRENNIK_EXE, {"-i", "-lin.hex", "-t67", "-sblank.hex"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(Read("blank.hex").startsWith(":10000000FF3FFF3FFF3FFF3FFF3FFF3FFF3FFF3F")) << Read("blank.hex").left(50).data() << r.err.toStdString();
    // A dot in a folder name does not count as the file's extension.
    QDir(dir.path()).mkpath("a.d");
    EXPECT_EQ(Start(BRENNIK_EXE, {"-i", "-lin.hex", "-sa.d/img"}).status, 0);
    EXPECT_FALSE(Read("a.d/img.hex").isEmpty());
}

TEST_F(Unattended, FailuresGiveANonZeroStatusAndALineOnStandardError)
{
    Outcome r = Start(BRENNIK_EXE, {"-i", "-lmissing.hex"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("brennik: cannot read file missing.hex")) << r.err.toStdString();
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
        {"bad.hex", "Error in file! (" + dir.filePath("bad.hex") + ", line 2)"},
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
    EXPECT_TRUE(r.err.contains("brennik: save backup.hex not done after the failure above")) << r.err.toStdString();
    EXPECT_EQ(Read("backup.hex"), ":0400000001020304F2\r\n:00000001FF\r\n");
}

// The device file setting of a port: a bare name is one under /dev; a value
// that names no device file is refused with the setting and its value, and
// the built-in port behind the name (a UART the PC may have) is never used
// in its place.
TEST_F(Unattended, APortsDeviceFileSettingIsUsedOrRefusedByName)
{
    const struct {
        const char* value;
        const char* says;
    } cases[] = {
        {"brk-no-such-port", "Cannot open port Com2 (/dev/brk-no-such-port): there is no such port"},
        {"usb/ttyUSB0", "Cannot open port Com2: the setting PortFileCom2=usb/ttyUSB0 names no device file"},
    };
    for (const auto& c : cases) {
        Seed(QByteArray("[Settings]\nProgrammer=0\nApi=1\nPort=Com2\nDevice=67\nPortFileCom2=") + c.value + "\n");
        const Outcome r = Start(BRENNIK_EXE, {"-i", "-t67", "-r"});
        EXPECT_EQ(r.status, 1) << c.value;
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains("/dev/ttyS1")) << r.err.toStdString();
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
        {english, {"-i", "-lin.hex", "-t67", "-sout"}},                 // -t after -l blanks the buffer
        {english, {"-i", "-t49", "-ft3", "-limg.bin", "-sout"}},        // a 24C512 from a binary image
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
        const QString label = QString::fromUtf8(language[0] == '0' ? "Brennik error: " : "Ошибка Brennik: ");
        EXPECT_TRUE(r.err.startsWith(label + "Cannot open file")) << r.err.toStdString();
        EXPECT_EQ(r.err.count("Brennik"), 1) << r.err.toStdString();
    }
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
    const struct {
        const char* device;
        QString file;
        QString line;   // on standard error; empty: the run succeeds
    } cases[] = {
        {"-t48", "w16.hex", "brennik: nothing was loaded from w16.hex: it holds no data for the 24C256\n"},
        {"-t48", "outside.hex", "brennik: nothing was loaded from outside.hex: it holds no data for the 24C256\n"},
        {"-t67", "end.hex", "brennik: nothing was loaded from end.hex: it holds no data for the PIC 16F84\n"},
        {"-t48", "digits.hex", ""},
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
        EXPECT_TRUE(r.err.endsWith("brennik: save keep.hex not done after the failure above\n")) << r.err.toStdString();
        EXPECT_EQ(Read("keep.hex"), keep) << c.file.toStdString();
    }
    // The window program's run stops before the device, too.
    const Outcome r = Start(BRENNIK_EXE, {"-i", "-t48", "-lw16.hex", "-p", "-v", "-q"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.toStdString(),
              "Brennik information: This filetype is not supported for eeprom files.\n"
              "brennik: nothing was loaded from w16.hex: it holds no data for the 24C256\n"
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
        {"blank.bin", " \x3F", "3F20\n3FFF\n"},
    };
    for (const auto& c : cases) {
        Write(c.name, c.bytes);
        const Outcome r = Start(BENCHRUN_EXE, {"-i", "-t67", QString("-l") + c.name, "-p", "-q"}, true);
        EXPECT_EQ(r.status, 0) << c.name << ": " << r.err.toStdString();
        EXPECT_TRUE(Read("chip.txt").startsWith(c.chip)) << c.name << ": " << Read("chip.txt").left(20).data();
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
              "brennik: fw.hex is not in the current folder; loading " + dir.filePath("project/fw.hex").toStdString() + "\n");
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
        // A copy of the program the unprivileged user can reach wherever the
        // build tree lies (under /root, say).
        ASSERT_TRUE(QDir(dir.path()).mkpath("bin"));
        ASSERT_TRUE(QFile::copy(BRENNIK_EXE, dir.filePath("bin/brennik")));
        program = QFile::encodeName(dir.filePath("bin/brennik"));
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

// A signal that ends the run in the middle of a save (sent here as the new
// file is flushed to the disk) leaves the old file as it was and no
// temporary file beside it; a file size limit fails the save instead, with
// its reason.
TEST_F(Unattended, ASignalDuringASaveLeavesTheOldFileAndNoTemporaryFile)
{
    const QByteArray old = ":0400000011223344AA\r\n:00000001FF\r\n";
    extraEnv.insert("LD_PRELOAD", SIGNAL_AT_FSYNC_LIB);
    extraEnv.insert("ASAN_OPTIONS", qEnvironmentVariable("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        Write("out.hex", old);
        extraEnv.insert("BRENNIK_TEST_SIGNAL_AT_FSYNC", QString::number(signal));
        const Outcome r = Start(BRENNIK_EXE, {"-i", "-t67", "-lin.hex", "-sout"});
        EXPECT_EQ(r.status, -1) << signal << " did not end the run";
        EXPECT_EQ(Read("out.hex"), old) << signal;
        EXPECT_EQ(HiddenNames().join(' ').toStdString(), "") << signal;
    }
    extraEnv = {};
    Write("out.hex", old);
    childSetup = [] {
        const rlimit small{2000, 2000};
        ::setrlimit(RLIMIT_FSIZE, &small);
    };
    const Outcome r = Start(BRENNIK_EXE, {"-i", "-t67", "-lin.hex", "-sout"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.toStdString(), "Brennik error: Cannot write file \"out.hex\": File too large\n");
    EXPECT_EQ(Read("out.hex"), old);
    EXPECT_EQ(HiddenNames().join(' ').toStdString(), "");
}

// A run without the window writes the settings it changes once, at its end
// (here the device of -t and the folder of -l): counted as the files that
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
        const Outcome r = Start(program, {"-i", "-t40", "-ft3", "-limg.bin", "-sout"});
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
