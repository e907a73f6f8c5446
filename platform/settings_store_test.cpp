#include "platform/settings_store.h"

#include "platform/user_file.h"
#include "platform/user_file_test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

class Store : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SettingsStore::setLocation(dir.path().toStdString());
    }
    void TearDown() override { SettingsStore::setLocation(""); }
    QTemporaryDir dir;
};

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Spill(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// "P1-7" and the like, built piece by piece: GCC 12 at -O3 warns wrongly
// (-Wrestrict) about "P" + std::to_string(...).
std::string Numbered(std::string prefix, int n, std::string_view after = {}, int m = -1)
{
    prefix += std::to_string(n);
    prefix += after;
    if (m >= 0) prefix += std::to_string(m);
    return prefix;
}

// A string as C would write it, for failure messages.
std::string Shown(const std::string& s)
{
    std::string out;
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += char(c);
        } else {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
            out += buffer;
        }
    }
    return out;
}

TEST_F(Store, OpeningCreatesTheKeyReadsCreateNothing)
{
    EXPECT_FALSE(SettingsStore::keyExists("Brennik"));
    {
        SettingsStore s("Brennik");
        EXPECT_TRUE(SettingsStore::keyExists("Brennik"));
        EXPECT_FALSE(s.sectionExists("Settings"));
        EXPECT_EQ(s.read("Settings", "Port"), std::nullopt);
        EXPECT_EQ(s.read("Settings", "Port", "Com2"), "Com2");
        EXPECT_FALSE(s.sectionExists("Settings"));
    }
    EXPECT_EQ(SettingsStore::keyFile("Brennik"), dir.path().toStdString() + "/Brennik.ini");
}

TEST_F(Store, EveryWriteIsOnDiskAtOnce)
{
    SettingsStore writer("Brennik");
    const std::string odd = "/home/a user/dir, with \"quotes\" = and;semicolon";
    ASSERT_TRUE(writer.write("Settings", "InitDir", odd));
    {
        // On the disk itself: the folder is flushed once the new file holds
        // the value under its name.
        const testing::SyncRecorder recorder(SettingsStore::keyFile("Brennik"));
        ASSERT_TRUE(writer.write("Settings", "Device", "58"));
        ASSERT_FALSE(recorder.syncs().empty());
        EXPECT_TRUE(recorder.syncs().back().folder);
        EXPECT_EQ(recorder.syncs().back().path, std::filesystem::canonical(dir.path().toStdString()).string());
        EXPECT_NE(recorder.syncs().back().watchedHeld.find("Device=58"), std::string::npos);
    }
    // Another process would see it now: read the file with a fresh store.
    QFile f(QString::fromStdString(SettingsStore::keyFile("Brennik")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Device=58"));
    SettingsStore reader("Brennik");
    EXPECT_TRUE(reader.sectionExists("Settings"));
    EXPECT_EQ(reader.read("Settings", "InitDir"), odd);

    ASSERT_TRUE(writer.remove("Settings", "Device"));
    SettingsStore again("Brennik");
    EXPECT_EQ(again.read("Settings", "Device"), std::nullopt);
    EXPECT_EQ(again.read("Settings", "InitDir"), odd);
    // A store opened before sees the change too.
    EXPECT_EQ(reader.read("Settings", "Device"), std::nullopt);
}

// A write that fails (here the lock beside the file cannot be made: a link
// into a folder that does not exist, which fails for root too) is read back
// by its own store, not by others, until the file changes.
TEST_F(Store, AFailedWriteIsReadBackByItsStoreUntilTheFileChanges)
{
    ASSERT_TRUE(SettingsStore("Brennik").write("Settings", "Device", "58"));
    const std::string lock = dir.path().toStdString() + "/.Brennik.ini.lock";
    ASSERT_EQ(::unlink(lock.c_str()), 0);   // left by the write
    ASSERT_EQ(::symlink("no/such/folder/lock", lock.c_str()), 0);
    SettingsStore store("Brennik");
    EXPECT_FALSE(store.write("Settings", "Device", "40"));
    // Why: the lock is made in the key's folder.
    EXPECT_EQ(store.failure(), (SettingsStore::Failure{dir.path().toStdString(), "No such file or directory"}));
    EXPECT_EQ(store.read("Settings", "Device"), "40");
    EXPECT_EQ(SettingsStore("Brennik").read("Settings", "Device"), "58");
    // A write of what the file holds needs no lock: it succeeds.
    SettingsStore same("Brennik");
    EXPECT_TRUE(same.write("Settings", "Device", "58"));
    EXPECT_EQ(same.failure(), SettingsStore::Failure{});
    ASSERT_EQ(::unlink(lock.c_str()), 0);
    ASSERT_TRUE(SettingsStore("Brennik").write("Settings", "Port", "Com1"));
    EXPECT_EQ(store.read("Settings", "Device"), "58");
}

// A write of the value the file holds leaves the file alone; the file is
// read again first, so a value another process wrote meanwhile is replaced.
TEST_F(Store, AWriteOfTheStoredValueLeavesTheFileAlone)
{
    SettingsStore writer("Brennik");
    ASSERT_TRUE(writer.write("Settings", "Device", "58"));
    const QString file = QString::fromStdString(SettingsStore::keyFile("Brennik"));
    const auto inode = [&file] {
        struct stat st{};
        return ::stat(file.toLocal8Bit().constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t before = inode();
    ASSERT_TRUE(writer.write("Settings", "Device", "58"));
    ASSERT_TRUE(writer.write("Settings", {{"Device", "58"}}));
    EXPECT_EQ(inode(), before);   // a changed file is replaced whole, under a new inode

    // Another process writes the file behind the store's back.
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[Settings]\nDevice=600\n");
    }
    ASSERT_TRUE(writer.write("Settings", "Device", "58"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Device=58"));
}

TEST_F(Store, DeleteTreeRemovesTheKeyAndEverythingBelow)
{
    {
        SettingsStore s("Software/Lurvex");
        s.write("Main", "Model", "1");
        s.write("Windows", "Top", "10");
        SettingsStore b("Brennik");
        b.write("Settings", "Language", "6");
    }
    ASSERT_TRUE(SettingsStore::keyExists("Software/Lurvex"));
    EXPECT_TRUE(SettingsStore::deleteKey("Brennik"));
    EXPECT_FALSE(SettingsStore::keyExists("Brennik"));
    EXPECT_TRUE(SettingsStore::keyExists("Software/Lurvex"));
    SettingsStore fresh("Brennik");  // reopening finds nothing of the old values
    EXPECT_FALSE(fresh.sectionExists("Settings"));
    EXPECT_EQ(fresh.read("Settings", "Language"), std::nullopt);
    EXPECT_TRUE(SettingsStore::deleteKey("Software"));
    EXPECT_FALSE(SettingsStore::keyExists("Software/Lurvex"));
}

// ---- the files the users have: written and read by Qt's settings class until now

struct Value {
    std::string section, name, value;
};

std::string Utf8(char32_t cp) { return QString::fromUcs4(&cp, 1).toStdString(); }

// Values, names and sections that need quotes, escapes or %-codes, and the
// names the programs use.
std::vector<Value> NastyValues()
{
    const std::vector<std::string> values = {
        "", "58", " lead", "trail ", "  ", "a  b", "a,b", "a;b", "a=b", ",", ";", "=", "a\"b", "\"q\"", "\"",
        "back\\slash", "\\", "a\\", "\\n", "C:\\Dir\\file.hex", "tab\there", "\t", "nl\nx", "cr\rx", "\r\n",
        "\x01" "a", "\x1f" "9g", "\x01\x02\x03", "\x07\x08\x0b\x0c", "x\x7f", "\xc3\xa9 \xc3\xbc \xe2\x82\xac",
        Utf8(0x1F600), Utf8(0xA0) + "x" + Utf8(0xA0), Utf8(0x3000), Utf8(0xFEFF) + "bom", Utf8(0x85) + Utf8(0x2028),
        "@at", "@@x", "@", "x@", "@String(x)", "@Invalid()", "@ByteArray(x)", "@Variant(\\0)", "#hash", ";semi",
        "[br]", "a'b", "%41", "50%", "%U263A", "/home/a user/dir, with \"quotes\" = and;semicolon",
        std::string("a\0" "1", 3), std::string(1, '\0'), std::string(254, 'a'), " \" , ; = \\ ",
    };
    const std::vector<std::string> names = {
        "Device", "Microcontroller Model", "A/D Conversion Time", "EEPROM Write Time", "k=e", "k;e", "k,e",
        "k%e", "k\\e", "[k]", "\xc3\xa9", "\xe2\x82\xac", Utf8(0x1F600), "#k", ";k", " k ", "@k", "k.e-f_g~h",
        "General", "Shell|Open with Brennik|Command|Default",
    };
    const std::vector<std::string> sections = {"Settings", "General", "Sec Tion", "s%25", "\xc3\xa9\xe2\x82\xac",
                                               "s;[x]", "%General", ".hex"};
    std::vector<Value> out;
    for (size_t i = 0; i < values.size(); ++i) out.push_back({"Settings", Numbered("v", int(i)), values[i]});
    for (size_t i = 0; i < names.size(); ++i) out.push_back({"Settings", names[i], values[i % values.size()]});
    for (size_t i = 0; i < sections.size(); ++i) out.push_back({sections[i], "key", values[i + 1]});
    return out;
}

// Random strings of every kind of character (a fixed seed, so a failure
// shows again): printable ASCII, the characters the file gives a meaning,
// control characters, Latin-1, the rest of the BMP and beyond.
std::vector<Value> RandomValues(int count)
{
    std::mt19937 random(53);
    const std::string meaningful = " \"\\,;=@%#[]'/\t";
    const auto character = [&](bool inName) -> std::string {
        for (;;) {
            const int kind = int(random() % 20);
            char32_t c;
            if (kind < 9) c = char32_t(0x20 + random() % 0x5F);
            else if (kind < 12) c = char32_t(meaningful[random() % meaningful.size()]);
            else if (kind < 14) c = char32_t(random() % 0x20 == 0 ? 0x7F : random() % 0x20);
            else if (kind < 16) c = char32_t(0x80 + random() % 0x80);
            else if (kind < 19) c = char32_t(0x100 + random() % (0xFFFE - 0x100));
            else c = char32_t(0x10000 + random() % 0x100000);
            if ((c >= 0xD800 && c < 0xE000) || (inName && (c == '/' || c == 0))) continue;
            return Utf8(c);
        }
    };
    std::vector<Value> out;
    std::set<std::string> names;
    while (int(out.size()) < count) {
        std::string name;
        for (int n = 1 + int(random() % 10); n > 0; --n) name += character(true);
        std::string value;
        for (int n = int(random() % 21); n > 0; --n) value += character(false);
        if (names.insert(name).second) out.push_back({"Random", name, value});
    }
    return out;
}

std::vector<Value> AllValues()
{
    std::vector<Value> all = NastyValues();
    const std::vector<Value> random = RandomValues(400);
    all.insert(all.end(), random.begin(), random.end());
    return all;
}

QString QtPath(const Value& v) { return QString::fromStdString(v.section + "/" + v.name); }

std::set<std::string> QtSections(QSettings& q)
{
    std::set<std::string> out;
    for (const QString& g : q.childGroups()) out.insert(g.toStdString());
    return out;
}

// What the store writes, Qt's settings class reads as the same strings
// (older builds and the users' own tools read these files with it).
TEST_F(Store, WhatItWritesQtSettingsReadsAlike)
{
    const std::vector<Value> all = AllValues();
    {
        SettingsStore s("Brennik");
        std::map<std::string, std::vector<std::pair<std::string, std::string>>> bySection;
        for (size_t i = 0; i < all.size(); ++i) {
            if (i % 3 == 0)
                ASSERT_TRUE(s.write(all[i].section, all[i].name, all[i].value)) << Shown(all[i].name);
            else
                bySection[all[i].section].push_back({all[i].name, all[i].value});
        }
        for (const auto& [section, values] : bySection) ASSERT_TRUE(s.write(section, values));
    }
    QSettings q(QString::fromStdString(SettingsStore::keyFile("Brennik")), QSettings::IniFormat);
    ASSERT_EQ(q.status(), QSettings::NoError);
    for (const Value& v : all)
        EXPECT_EQ(q.value(QtPath(v)).toString().toStdString(), v.value)
            << "[" << Shown(v.section) << "] " << Shown(v.name) << " = " << Shown(v.value);
    SettingsStore s("Brennik");
    const std::vector<std::string> ours = s.sections();
    EXPECT_EQ(QtSections(q), std::set<std::string>(ours.begin(), ours.end()));
}

// What Qt's settings class wrote (the users' files), the store reads as the
// same strings.
TEST_F(Store, WhatQtSettingsWroteItReadsAlike)
{
    const std::vector<Value> all = AllValues();
    QSettings q(QString::fromStdString(SettingsStore::keyFile("Brennik")), QSettings::IniFormat);
    for (const Value& v : all) q.setValue(QtPath(v), QString::fromStdString(v.value));
    q.sync();
    ASSERT_EQ(q.status(), QSettings::NoError);
    SettingsStore s("Brennik");
    for (const Value& v : all)
        EXPECT_EQ(s.read(v.section, v.name), v.value)
            << "[" << Shown(v.section) << "] " << Shown(v.name) << " = " << Shown(v.value);
    const std::vector<std::string> ours = s.sections();
    EXPECT_EQ(QtSections(q), std::set<std::string>(ours.begin(), ours.end()));

    // A value changed by the store leaves the others as Qt's class wrote them.
    ASSERT_TRUE(s.write("Settings", "Device", "67"));
    const SettingsStore after("Brennik");
    for (const Value& v : all) {
        if (v.name != "Device") {
            EXPECT_EQ(after.read(v.section, v.name), v.value) << Shown(v.name);
        }
    }
}

// Files edited by hand: both read the same.
TEST_F(Store, HandWrittenLinesReadAsQtSettingsReadsThem)
{
    const std::string text =
        "\xEF\xBB\xBF; a comment\r\n"
        "[Settings]\r\n"
        "  Blanks  =   around   \r\n"
        "Comment=value ; note\r\n"
        "Quoted=\"a;b\" ; note\r\n"
        "Parts=a\"b c\"d\r\n"
        "AfterQuote=\"a\"  b\r\n"
        "Escapes=\\x41\\101\\t\\q\\'\\?\\x263a\\xd83d\\xde00\r\n"
        "Kept=a\\x20\r\n"
        "Long=first \\\r\n"
        "second\r\n"
        "Typed=@String(text)\r\n"
        "Bytes=@ByteArray(raw)\r\n"
        "Doubled=@@x\r\n"
        "Hex%4a%U00E9=lower and upper\r\n"
        "raw\xc3\xa9=utf-8 key\r\n"
        "#NotComment=1\r\n"
        "Same=1\r\n"
        "Same=2\r\n"
        "sub\\key=below\r\n"
        "no equals sign\r\n"
        "[General]\r\n"
        "Top=1\r\n"
        "[%General]\r\n"
        "Named=1\r\n"
        "[ Spaced ]\r\n"
        "k=1\r\n"
        "[Settings]\r\n"
        "Again=1\r\n"
        "\tTabbed\t=\tx\r\n";
    Spill(SettingsStore::keyFile("Brennik"), text);
    QSettings q(QString::fromStdString(SettingsStore::keyFile("Brennik")), QSettings::IniFormat);
    SettingsStore s("Brennik");
    const QStringList keys = q.allKeys();
    ASSERT_GE(keys.size(), 20);
    for (const QString& key : keys) {
        const std::string path = key.toStdString();
        const size_t slash = path.find('/');
        const std::string section = slash == std::string::npos ? "" : path.substr(0, slash);
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        EXPECT_EQ(s.read(section, name), q.value(key).toString().toStdString()) << path;
    }
    const std::vector<std::string> ours = s.sections();
    EXPECT_EQ(QtSections(q), std::set<std::string>(ours.begin(), ours.end()));
    EXPECT_EQ(s.read("Settings", "Long"), "first second");
    EXPECT_EQ(s.read("Settings", "Same"), "2");
    // Unlike Qt's class, which takes a list there and gives no text, a comma
    // outside quotes is read as the text it is.
    Spill(SettingsStore::keyFile("Brennik"), "[Settings]\nInitDir=/home/me/a, b\n");
    EXPECT_EQ(SettingsStore("Brennik").read("Settings", "InitDir"), "/home/me/a, b");
}

// Comments, unknown sections and keys and their text stay as they were; a
// changed value is the only line written anew.
TEST_F(Store, LinesItDoesNotChangeStayAsTheyWere)
{
    const std::string file = SettingsStore::keyFile("Brennik");
    Spill(file,
          "; written by hand\r\n"
          "[Settings]\r\n"
          "Device = 58   ; the 16F84\r\n"
          "Port=Com2\r\n"
          "Odd%20Key = \"  spaced  \"\r\n"
          "Window=@Rect(0 0 10 10)\r\n"
          "Device=59\r\n"
          "\r\n"
          "[Unknown Section]\r\n"
          "what=ever, and more\r\n"
          "# not a comment=1\r\n"
          "\r\n"
          "[Gone]\r\n"
          "; about Gone\r\n"
          "x=1\r\n"
          "[Last]\r\n"
          "y=1");
    SettingsStore s("Brennik");
    ASSERT_TRUE(s.write("Settings", "Device", "67"));
    ASSERT_TRUE(s.write("Settings", "New", " a b"));
    ASSERT_TRUE(s.remove("Settings", "Port"));
    ASSERT_TRUE(s.removeSection("Gone"));
    ASSERT_TRUE(s.write("Fresh", "k", "v"));
    EXPECT_EQ(Slurp(file),
              "; written by hand\r\n"
              "[Settings]\r\n"
              "Odd%20Key = \"  spaced  \"\r\n"
              "Window=@Rect(0 0 10 10)\r\n"
              "Device=67\r\n"
              "New=\" a b\"\r\n"
              "\r\n"
              "[Unknown Section]\r\n"
              "what=ever, and more\r\n"
              "# not a comment=1\r\n"
              "\r\n"
              "[Last]\r\n"
              "y=1\r\n"
              "\r\n"
              "[Fresh]\r\n"
              "k=v\r\n");
    EXPECT_EQ(s.read("Settings", "Odd Key"), "  spaced  ");
    EXPECT_FALSE(s.sectionExists("Gone"));
}

// The lines a change writes end as the file's lines do: a rewritten line
// keeps its own line end, a new line (and the end of a last line that had
// none) takes the one of the file's first line.
TEST_F(Store, WrittenLinesEndAsTheFilesLinesDo)
{
    const std::string file = SettingsStore::keyFile("Brennik");
    const struct {
        const char* what;
        std::string before;
        std::function<bool(SettingsStore&)> change;
        std::string after;
    } cases[] = {
        {"CR LF, a value changed", "[Settings]\r\nDevice=58\r\nPort=Com1\r\n",
         [](SettingsStore& s) { return s.write("Settings", "Device", "67"); },
         "[Settings]\r\nDevice=67\r\nPort=Com1\r\n"},
        {"CR LF, a value and a section added after a last line without its end", "[Settings]\r\nDevice=58",
         [](SettingsStore& s) { return s.write("Settings", "Port", "Com2") && s.write("Other", "k", "v"); },
         "[Settings]\r\nDevice=58\r\nPort=Com2\r\n\r\n[Other]\r\nk=v\r\n"},
        {"CR LF, the last line without its end changed", "[Settings]\r\nDevice=58",
         [](SettingsStore& s) { return s.write("Settings", "Device", "67"); }, "[Settings]\r\nDevice=67\r\n"},
        {"CR LF, the last line without its end removed", "[Settings]\r\nDevice=58\r\nPort=Com1",
         [](SettingsStore& s) { return s.remove("Settings", "Port"); }, "[Settings]\r\nDevice=58\r\n"},
        {"CR LF, another value removed", "[Settings]\r\nDevice=58\r\nPort=Com1",
         [](SettingsStore& s) { return s.remove("Settings", "Device"); }, "[Settings]\r\nPort=Com1\r\n"},
        {"LF", "[Settings]\nDevice=58\n",
         [](SettingsStore& s) { return s.write("Settings", "Device", "67") && s.write("Settings", "Port", "Com1"); },
         "[Settings]\nDevice=67\nPort=Com1\n"},
        {"mixed: each line keeps its own", "[Settings]\r\nDevice=58\nPort=Com1\r\n",
         [](SettingsStore& s) { return s.write("Settings", {{"Device", "67"}, {"Port", "Com2"}, {"New", "1"}}); },
         "[Settings]\r\nDevice=67\nPort=Com2\r\nNew=1\r\n"},
        // The room of a write in place that was killed: NULs after the text,
        // which the next write leaves out.
        {"a NUL tail after the last line end", "[Settings]\r\nDevice=58\r\n" + std::string(277, '\0'),
         [](SettingsStore& s) { return s.write("Settings", "Port", "Com1"); },
         "[Settings]\r\nDevice=58\r\nPort=Com1\r\n"},
        {"a NUL tail after a last line without its end", "[Settings]\nDevice=58" + std::string(200, '\0'),
         [](SettingsStore& s) { return s.read("Settings", "Device") == "58" && s.write("Settings", "Port", "Com1"); },
         "[Settings]\nDevice=58\nPort=Com1\n"},
    };
    for (const auto& c : cases) {
        Spill(file, c.before);
        SettingsStore s("Brennik");
        EXPECT_TRUE(c.change(s)) << c.what;
        EXPECT_EQ(Shown(Slurp(file)), Shown(c.after)) << c.what;
    }
}

// A settings file that cannot be replaced (a file bound into a container: a
// rename onto it fails with EBUSY) is written in place.  The mount is real,
// made by a child in mounts of its own.
TEST_F(Store, ASettingsFileThatIsAMountPointIsWritten)
{
    const testing::ChildWithMounts run =
        testing::InChildWithMountsOfItsOwn(dir.path().toStdString(), [](const std::string& folder) {
            SettingsStore::setLocation(folder);
            const std::string file = SettingsStore::keyFile("Brennik");
            const std::string source = folder + "/outside.ini";
            std::ofstream(source, std::ios::binary) << "[Settings]\r\nDevice=58\r\n";
            std::ofstream(file, std::ios::binary).flush();
            if (::mount(source.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) != 0)
                return 3;
            SettingsStore s("Brennik");
            if (!s.write("Settings", "Device", "67") || !s.write("Settings", "Port", "Com1"))
                return 1;
            return ReadUserFile(source).bytes == "[Settings]\r\nDevice=67\r\nPort=Com1\r\n" ? 0 : 2;
        });
    if (!run.skipped.empty()) GTEST_SKIP() << run.skipped;
    EXPECT_EQ(run.status, 0) << "3: not bound, 1: not written, 2: not the new values";
}

// A write in place is made under the lock: a store that reads the file
// meanwhile waits for the lock and never sees half of it.
TEST_F(Store, AReaderWaitsForAWriteInPlace)
{
    const std::string file = SettingsStore::keyFile("Brennik");
    Spill(file, "[Settings]\nDevice=58\n");
    const std::string lock = dir.path().toStdString() + "/.Brennik.ini.lock";
    const int fd = ::open(lock.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    Spill(file, "[Settings]\nDev");   // a write in place, half done
    std::optional<std::string> seen;
    std::thread reader([&] { seen = SettingsStore("Brennik").read("Settings", "Device"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Spill(file, "[Settings]\nDevice=67\n");
    ::close(fd);
    reader.join();
    EXPECT_EQ(seen, "67");
}

// Two programs that change the same key at once (the window program and a
// script's run, or lurvex twice) lose none of each other's values.
TEST_F(Store, TwoProcessesWritingAtOnceLoseNothing)
{
    constexpr int kWrites = 120;
    ASSERT_TRUE(SettingsStore("Brennik").write("Settings", "Device", "58"));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            char go;
            ::close(ready[1]);
            if (::read(ready[0], &go, 1) != 0) ::_exit(3);  // both start when the pipe closes
            SettingsStore s("Brennik");
            bool ok = true;
            for (int i = 0; i < kWrites; ++i)
                ok = s.write("Settings", Numbered("P", c, "-", i), std::to_string(i)) && ok;
            ::_exit(ok ? 0 : 1);
        }
    }
    ::close(ready[0]);
    ::close(ready[1]);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    SettingsStore s("Brennik");
    std::vector<std::string> lost;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kWrites; ++i)
            if (s.read("Settings", Numbered("P", c, "-", i)) != std::to_string(i))
                lost.push_back(Numbered("P", c, "-", i));
    EXPECT_TRUE(lost.empty()) << lost.size() << " lost, the first " << lost.front();
    EXPECT_EQ(s.read("Settings", "Device"), "58");
}

// A write the system does not allow fails and leaves the file as it was, no
// temporary file beside it: a folder the user may not write (the file is
// never written in place: other programs read it meanwhile), a read-only
// file, and a file the user may not read (writing it would lose the values
// it holds).  Root may write anything, so as root the writes are made by a
// child that runs as nobody.
TEST_F(Store, AWriteTheSystemRefusesFailsAndLeavesTheFile)
{
    const bool root = ::geteuid() == 0;
    constexpr uid_t kNobody = 65534;
    const struct {
        mode_t folder, file;
        const char* what;
        bool byFolder;   // the failure names the folder, not the file
    } cases[] = {
        {0555, 0644, "read-only folder", true},
        {0755, 0444, "read-only file", false},
        {0755, 0200, "file the user may not read", false},
    };
    const std::string before = "[Settings]\nDevice=58\n; kept\n";
    ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0755), 0);
    for (const auto& c : cases) {
        const std::string folder = dir.path().toStdString() + "/" + c.what;
        const std::string file = folder + "/Brennik.ini", lock = folder + "/.Brennik.ini.lock";
        ASSERT_TRUE(std::filesystem::create_directory(folder));
        Spill(file, before);
        Spill(lock, "");  // left by an earlier write
        for (const std::string& path : {folder, file, lock}) {
            if (root) {
                ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
            }
        }
        ASSERT_EQ(::chmod(file.c_str(), c.file), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.folder), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (root && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
                ::_exit(3);
            SettingsStore::setLocation(folder);
            SettingsStore s("Brennik");
            const bool one = s.write("Settings", "Device", "67");
            const bool several = s.write("Settings", {{"Port", "Com1"}, {"Device", "68"}});
            // Each says why: the file or folder and the system's reason.
            const bool named = s.failure() == SettingsStore::Failure{c.byFolder ? folder : file, "Permission denied"};
            const bool removed = s.removeSection("Settings");
            ::_exit(one || several || removed ? 1 : named ? 0 : 2);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.what << ": " << status;
        ::chmod(folder.c_str(), 0755);
        ::chmod(file.c_str(), 0644);
        EXPECT_EQ(Slurp(file), before) << c.what;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "Brennik.ini" || name == ".Brennik.ini.lock") << c.what << ": " << name;
        }
    }
}

// The user's config folder is where Qt's class looked for it, so the users'
// files are found where they are.
TEST(ConfigFolder, WhereTheUsersFilesAre)
{
    const auto variable = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto put = [](const char* name, const std::optional<std::string>& v) {
        if (v) ::setenv(name, v->c_str(), 1);
        else ::unsetenv(name);
    };
    const std::optional<std::string> config = variable("XDG_CONFIG_HOME"), home = variable("HOME");
    const auto normal = [](const std::string& p) {
        std::string s = std::filesystem::path(p).lexically_normal().string();
        while (s.size() > 1 && s.back() == '/') s.pop_back();
        return s;
    };
    const struct {
        std::optional<std::string> config, home;
    } same[] = {
        {"/x/conf", "/h/u"}, {"/x/conf/", "/h/u"}, {std::nullopt, "/h/u"}, {std::nullopt, "/h/u/"},
        {"", "/h/u"},        {std::nullopt, "/h//u/./v"},
    };
    for (const auto& e : same) {
        put("XDG_CONFIG_HOME", e.config);
        put("HOME", e.home);
        EXPECT_EQ(normal(SettingsStore::userConfigFolder()),
                  normal(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString()))
            << e.config.value_or("(unset)") << " " << e.home.value_or("(unset)");
    }
    // Where Qt's class takes a relative folder or has no home, the folder
    // follows the rule of the desktop: a relative XDG_CONFIG_HOME is ignored;
    // without HOME the account's home is used.
    put("XDG_CONFIG_HOME", "rel/conf");
    put("HOME", "/h/u");
    EXPECT_EQ(SettingsStore::userConfigFolder(), "/h/u/.config");
    put("XDG_CONFIG_HOME", std::nullopt);
    put("HOME", std::nullopt);
    const struct passwd* account = ::getpwuid(::getuid());
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(normal(SettingsStore::userConfigFolder()), normal(std::string(account->pw_dir) + "/.config"));
    put("XDG_CONFIG_HOME", config);
    put("HOME", home);
}

}  // namespace
}  // namespace platform
