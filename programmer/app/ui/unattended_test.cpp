// Unattended runs as whole processes: settings seeded in a folder of their
// own, no display (the program picks the offscreen platform itself with -i),
// exit status and standard error checked.  The device runs go through the
// bench twin of the program (a virtual JDM board with a 16F84 on Com1).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct Outcome {
    int status = -1;
    QString err;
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
    Outcome Start(const char* exe, const QStringList& args, bool bench = false)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        env.insert("XDG_RUNTIME_DIR", dir.path());
        if (bench) {
            env.insert("BRENNIK_TEST_BENCH", "jdm-16f84");
            env.insert("BRENNIK_TEST_IMAGE", dir.filePath("chip.txt"));
        }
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
        return r;
    }
    QTemporaryDir dir;
};

TEST_F(Unattended, HelpUsageErrorsAndAHiddenRunThatDoesNothing)
{
    QProcess help;
    help.start(BRENNIK_EXE, {"--help"});
    ASSERT_TRUE(help.waitForFinished(10000));
    EXPECT_EQ(help.exitCode(), 0);
    EXPECT_TRUE(help.readAllStandardOutput().startsWith("Usage: brennik"));

    Outcome r = Start(BRENNIK_EXE, {"-z"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.startsWith("brennik: unknown switch -z\nUsage:")) << r.err.toStdString();
    EXPECT_EQ(Start(BRENNIK_EXE, {"-o-1"}).status, 2);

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
    r = Start(BRENNIK_EXE, {"-i", "-t9999"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("no device number 9999"));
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

}  // namespace
