// Unattended runs as whole processes: settings seeded in a folder of their
// own, no display (the program picks a platform of its own with -i),
// exit status and standard error checked.  The device runs go through the
// bench twin of the program (a virtual JDM board with a 16F84 on Com1).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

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
        p.setWorkingDirectory(dir.path());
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
    QTemporaryDir dir;
    QProcessEnvironment extraEnv;   // added to the environment of every start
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
    for (const char* bad : {"-o-1", "-o5", "-g11", "-t999"}) {
        r = Start(BRENNIK_EXE, {"-i", "-lin.hex", bad, "-sout"});
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_TRUE(r.err.startsWith(QString("brennik: ") + bad + ": ")) << r.err.toStdString();
    }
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
    r = Start(BRENNIK_EXE, {"-i", "-lin.hex", "-s" + dir.filePath("no/such/folder/out")});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.err.isEmpty());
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

// A conversion loads the core library alone; a run with a device action is
// the window program's.  (The dynamic loader names each library it loads
// when asked to.)
TEST_F(Unattended, AConversionLoadsNoWindowLibrary)
{
    extraEnv.insert("LD_DEBUG", "files");
    Outcome r = Start(BRENNIK_EXE, {"-i", "-t67", "-lin.hex", "-sout"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.err.contains("file=libQt6Core.so")) << r.err.left(300).toStdString();
    EXPECT_FALSE(r.err.contains("file=libQt6Gui.so"));
    EXPECT_FALSE(r.err.contains("file=libQt6Widgets.so"));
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
