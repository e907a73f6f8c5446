/*
 * Tests ApplyFileAssociations on both sides: the registry-like store, and the desktop entries and
 * MIME package under a per-test temporary data folder. A recording desktop-tools object counts the
 * database refreshes. SetUp points the settings store and the tool hook at the temporary folder
 * before any Apply call, and TearDown resets both. Later tests run real programs
 * (desktop-file-validate, update-mime-database, gio, the uninstall script) and fail outright when
 * one is not installed. A small Exec-line parser checks the quoting of odd program and file names
 * without launching anything.
 */
#include "programmer/app/ui/file_associations.h"

#include "platform/qt/desktop_tools.h"
#include "platform/settings_store.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <fstream>
#include <algorithm>
#include <map>
#include <sstream>

namespace brennik {
namespace {

// Reads a whole file into a string; a missing file gives an empty string, because inserting a
// buffer that is not open only sets failbit on s.
std::string slurp(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// QFile::exists is also true for folders, which the tests below rely on when they check that no
// folder was made.
bool exists(const std::string& path) { return QFile::exists(QString::fromStdString(path)); }

class FileAssociationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp ends the test before any Apply call can write outside the temporary
        // folder.
        ASSERT_TRUE(dir.isValid());
        root = dir.path().toStdString();
        platform::SettingsStore::setLocation(root + "/config");
        // The program path has a space ("my prog"), so every command and Exec line written must
        // quote it.
        places = {root + "/my prog/brennik", root + "/data"};
        // The recording tools replace the real ones, and TearDown's nullptr brings the real ones
        // back.
        platform::setDesktopTools(&tools);
    }
    void TearDown() override
    {
        platform::setDesktopTools(nullptr);
        platform::SettingsStore::setLocation("");
    }
    std::optional<std::string> value(const std::string& section, const std::string& name)
    {
        // A fresh store is opened on each read so it sees what Apply wrote; a missing value is an
        // empty optional, which compares unequal to any string.
        platform::SettingsStore store(kAssociationKey);
        return store.read(section, name);
    }
    QTemporaryDir dir;
    std::string root;
    AssociationPlaces places;
    platform::RecordingDesktopTools tools;
};

TEST_F(FileAssociationsTest, StoreBeforeAndAfter)
{
    {
        platform::SettingsStore store(kAssociationKey);
        // After switching on, .bin points at brennik.bin.ext, and switching off then removes the
        // whole section (.bin is absent from the list at the end).
        store.write(".bin", "Default", "other.bin");       // taken back when switched on
        store.write(".txt", "Default", "other.txt");       // never ours
        store.write("other.hex", "Default", "Other Program");
    }
    ApplyFileAssociations(true, places);
    // Covers all nine extensions, so each one's default must name its type.
    for (const FileAssociation& a : FileAssociations()) EXPECT_EQ(value(a.extension, "Default"), a.typeName);
    EXPECT_EQ(value("brennik.mot.ext", "Default"), "Brennik Filetype");
    EXPECT_EQ(value("brennik.mot.ext", "DefaultIcon|Default"), places.program + ",0");
    // mot is type 5 and h16 is type 2; the program is quoted and the file argument is the quoted
    // "-l%1".
    EXPECT_EQ(value("brennik.mot.ext", "Shell|Open with Brennik|Command|Default"),
              "\"" + places.program + "\" -ft5 \"-l%1\"");
    EXPECT_EQ(value("brennik.h16.ext", "Shell|Open with Brennik|Command|Default"),
              "\"" + places.program + "\" -ft2 \"-l%1\"");

    // Another program takes .hex over; switching off leaves its entry alone.
    {
        platform::SettingsStore store(kAssociationKey);
        // .hex no longer names our type, so the check at the end expects switching off to keep it
        // unchanged.
        store.write(".hex", "Default", "other.hex");
    }
    ApplyFileAssociations(false, places);
    platform::SettingsStore store(kAssociationKey);
    std::vector<std::string> left = store.sections();
    std::sort(left.begin(), left.end());
    // Only the foreign entries remain: .bin and every brennik.*.ext class key are gone.
    EXPECT_EQ(left, (std::vector<std::string>{".hex", ".txt", "other.hex"}));
    EXPECT_EQ(store.read(".hex", "Default"), "other.hex");
    EXPECT_EQ(store.read(".txt", "Default"), "other.txt");
}

TEST_F(FileAssociationsTest, DesktopFilesWrittenRefreshedAndRemovedWhenOurs)
{
    // With both tools reported present, each refresh shows up in tools.calls.
    tools.present = {"update-mime-database", "update-desktop-database"};
    ApplyFileAssociations(true, places);
    const std::string apps = places.dataHome + "/applications/";
    for (const std::string& t : AssociationTypeNames()) EXPECT_TRUE(exists(apps + DesktopEntryName(t))) << t;
    EXPECT_TRUE(exists(places.dataHome + "/mime/packages/brennik.xml"));
    // Exactly two refreshes, the MIME database first, each given the folder it indexes.
    ASSERT_EQ(tools.calls.size(), 2u);
    EXPECT_EQ(tools.calls[0].tool, "update-mime-database");
    EXPECT_EQ(tools.calls[0].args, std::vector<std::string>{places.dataHome + "/mime"});
    EXPECT_EQ(tools.calls[1].args, std::vector<std::string>{places.dataHome + "/applications"});
    // The next OK finds everything in place: nothing written, nothing refreshed.
    ApplyFileAssociations(true, places);
    EXPECT_EQ(tools.calls.size(), 2u);
    // One entry changed by hand: only the desktop database is refreshed.
    std::ofstream(apps + "brennik-hex.desktop") << "changed";
    ApplyFileAssociations(true, places);
    ASSERT_EQ(tools.calls.size(), 3u);
    EXPECT_EQ(tools.calls[2].tool, "update-desktop-database");
    // Drops the third record so the count after switching off is 2 plus whatever switching off
    // ran.
    tools.calls.resize(2);

    // A file of the same name that someone else wrote stays.
    {
        // Same name as ours but without our mark, so switching off must keep it.
        std::ofstream(apps + "brennik-bin.desktop") << "[Desktop Entry]\nType=Application\nName=Mine\nExec=mine %f\n";
        std::ofstream(apps + "other.desktop") << "[Desktop Entry]\n";
    }
    ApplyFileAssociations(false, places);
    EXPECT_FALSE(exists(apps + "brennik-hex.desktop"));
    EXPECT_FALSE(exists(apps + "brennik-eep.desktop"));
    EXPECT_TRUE(exists(apps + "brennik-bin.desktop"));
    EXPECT_TRUE(exists(apps + "other.desktop"));
    EXPECT_FALSE(exists(places.dataHome + "/mime/packages/brennik.xml"));
    // Switching off removed files from both folders, so both databases were refreshed: 2 + 2 = 4.
    EXPECT_EQ(tools.calls.size(), 4u);

    // Without the tools nothing is run.
    tools.present.clear();
    tools.calls.clear();
    // Apply still writes the files again, but with no tool present none is run.
    ApplyFileAssociations(true, places);
    EXPECT_TRUE(tools.calls.empty());
}

TEST_F(FileAssociationsTest, OffWithNothingOfOursRunsNoToolAndMakesNoFolder)
{
    tools.present = {"update-mime-database", "update-desktop-database"};
    // Three switch-offs in a row with nothing of ours on disk still run nothing and create no
    // folder.
    for (int ok = 0; ok < 3; ++ok) ApplyFileAssociations(false, places);
    EXPECT_TRUE(tools.calls.empty());
    EXPECT_FALSE(exists(places.dataHome + "/applications"));
    EXPECT_FALSE(exists(places.dataHome + "/mime"));
}

TEST_F(FileAssociationsTest, DesktopEntriesValidate)
{
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate is not installed (scripts/install-deps.sh installs it)";
    // The path holds $, double quotes, a backtick and %, each of which needs escaping in an Exec
    // line.
    places.program = root + "/odd $name \"q\" `b` 100%/brennik";
    ApplyFileAssociations(true, places);
    for (const std::string& t : AssociationTypeNames()) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(validator, {QString::fromStdString(places.dataHome + "/applications/" + DesktopEntryName(t))});
        // Waits at most 30 s per file.
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << t << ": " << p.readAll().toStdString();
        // The message after << is built only when the check fails, so on success this read still
        // sees all the output; warnings printed with exit status 0 fail here.
        EXPECT_TRUE(p.readAll().isEmpty());
    }
}

TEST_F(FileAssociationsTest, MimePackageClaimsOnlyOurTypes)
{
    QXmlStreamReader xml(QString::fromStdString(MimePackageText()));
    std::map<std::string, std::vector<std::string>> globs;
    std::string current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        // The package must be in the shared-mime-info namespace, or the database tool would not
        // read it.
        if (xml.name() == u"mime-info") {
            EXPECT_EQ(xml.namespaceUri(), u"http://www.freedesktop.org/standards/shared-mime-info");
        }
        if (xml.name() == u"mime-type") current = xml.attributes().value("type").toString().toStdString();
        if (xml.name() == u"glob")
            globs[current].push_back(xml.attributes().value("pattern").toString().toStdString());
        // No sub-class-of or alias, so our types do not inherit from other types or claim their
        // names.
        EXPECT_FALSE(xml.name() == u"sub-class-of" || xml.name() == u"alias");
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // The five types own the nine globs: hex has three, mot and eep have two each.
    const std::map<std::string, std::vector<std::string>> expected = {
        {"application/x-brennik-hex", {"*.hex", "*.h8", "*.obj"}},
        {"application/x-brennik-h16", {"*.h16"}},
        {"application/x-brennik-bin", {"*.bin"}},
        {"application/x-brennik-mot", {"*.mot", "*.s19"}},
        {"application/x-brennik-eep", {"*.eep", "*.e2p"}},
    };
    EXPECT_EQ(globs, expected);

    // The database tool accepts the package and maps the extensions.
    const QString tool = QStandardPaths::findExecutable("update-mime-database");
    ASSERT_FALSE(tool.isEmpty()) << "update-mime-database is not installed (scripts/install-deps.sh installs it)";
    ApplyFileAssociations(true, places);
    // Runs the real tool on the package Apply wrote, so a rejected package fails here.
    ASSERT_EQ(QProcess::execute(tool, {QString::fromStdString(places.dataHome + "/mime")}), 0);
    const std::string globs2 = slurp(places.dataHome + "/mime/globs2");
    EXPECT_NE(globs2.find("application/x-brennik-mot:*.s19"), std::string::npos) << globs2;
    EXPECT_NE(globs2.find("application/x-brennik-eep:*.e2p"), std::string::npos);
    // globs2 names no generic type, so the package registered nothing beyond our own types.
    EXPECT_EQ(globs2.find("text/plain"), std::string::npos);
    EXPECT_EQ(globs2.find("octet-stream"), std::string::npos);
}

// Splits an Exec value the way the desktop-entry rules describe and puts the
// file in place of %f (one argument, never split).
std::vector<std::string> launch(const std::string& execValue, const std::string& file)
{
    // The first pass undoes the file's string escape: only a doubled backslash collapses, so four
    // backslashes become two, and the quoted pass below turns those two into one.
    std::string exec;  // string escapes of the file
    for (size_t i = 0; i < execValue.size(); ++i) {
        if (execValue[i] == '\\' && i + 1 < execValue.size() && execValue[i + 1] == '\\') ++i;
        exec += execValue[i];
    }
    std::vector<std::string> argv;
    std::string arg;
    // inArg tells an empty quoted argument, "" giving one empty argument, apart from no argument
    // at all.
    bool inArg = false, quoted = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < exec.size()) {
                // Inside quotes a backslash takes the next character as it is, and %% gives %; no
                // field code is expanded there.
                arg += exec[++i];
            } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
                arg += exec[++i];
            } else {
                arg += c;
            }
        } else if (c == '"') {
            quoted = inArg = true;
        } else if (c == ' ') {
            if (inArg) argv.push_back(arg);
            arg.clear();
            inArg = false;
        } else if (c == '%' && i + 1 < exec.size()) {
            // Outside quotes %f is replaced by the whole file name, which is never scanned again
            // and so stays one argument; %% gives %, and any other code is dropped.
            const char code = exec[++i];
            arg += code == 'f' ? file : code == '%' ? "%" : "";
            inArg = true;
        } else {
            arg += c;
            inArg = true;
        }
    }
    if (inArg) argv.push_back(arg);
    return argv;
}

std::string execValue(const std::string& entry)
{
    // The +6 skips "\nExec="; without a later newline, find gives npos and substr takes the rest
    // of the text.
    const size_t at = entry.find("\nExec=") + 6;
    return entry.substr(at, entry.find('\n', at) - at);
}

TEST(FileAssociationExec, OddProgramAndFileNamesArriveWhole)
{
    // The file name holds double and single quotes, %, $ and backticks, any of which would split
    // or expand under careless quoting.
    const std::string file = "/tmp/my \"best\" 100% 'image' $HOME `x`.s19";
    for (const std::string program : {"/usr/bin/brennik", "/opt/my tools/brennik", "/opt/a\"b\\c$d`e%f/brennik"}) {
        const auto argv = launch(execValue(DesktopEntryText(program, "brennik.mot.ext")), file);
        // Exactly three arguments: the program, -ft5 for mot, and -l joined to the file.
        EXPECT_EQ(argv, (std::vector<std::string>{program, "-ft5", "-l" + file})) << program;
    }
}

TEST_F(FileAssociationsTest, OpeningThroughTheDesktopLauncher)
{
    // gio launches a desktop entry as file managers do; a stand-in program
    // records the arguments it receives.
    const QString gio = QStandardPaths::findExecutable("gio");
    ASSERT_FALSE(gio.isEmpty()) << "gio is not installed (scripts/install-deps.sh installs it)";
    const std::string out = root + "/args.txt";
    places.program = root + "/my prog/brennik";
    QDir().mkpath(QString::fromStdString(root + "/my prog"));
    {
        std::ofstream script(places.program);
        // Writes each argument on its own line; $0 is not in "$@", so the output starts at -ft1.
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out << "'\n";
    }
    // Only the owner's execute bit is needed for gio to start the script.
    QFile::setPermissions(QString::fromStdString(places.program),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ApplyFileAssociations(true, places);
    const std::string file = root + "/my \"best\" 100% image.hex";
    std::ofstream(file) << ":00000001FF\n";
    QProcess p;
    p.start(gio, {"launch", QString::fromStdString(places.dataHome + "/applications/brennik-hex.desktop"),
                  QString::fromStdString(file)});
    ASSERT_TRUE(p.waitForFinished(30000));
    // gio can return before the launched script has finished, so this polls up to 100 × 50 ms = 5
    // s for the file, then waits 100 ms more for the writing to end.
    for (int i = 0; i < 100 && !exists(out); ++i) QThread::msleep(50);
    QThread::msleep(100);
    // hex is type 1, and the file with its quotes, spaces and % arrives as one argument.
    EXPECT_EQ(slurp(out), "-ft1\n-l" + file + "\n");
}

// Every file in `folder` and below it, by its path inside.
std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> found;
    // Lists folders and hidden files too (the store's lock file is hidden), so an empty result
    // also means no empty subfolder is left; a missing folder gives an empty list.
    QDirIterator it(QString::fromStdString(folder), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) found.push_back(it.next().mid(int(folder.size()) + 1).toStdString());
    std::sort(found.begin(), found.end());
    return found;
}

// scripts/uninstall.sh takes back what switching the associations on left in
// the user's folders, whether they are still on or were switched off (which
// leaves the store, its lock and the databases rebuilt without our types):
// the databases are removed where nothing else is registered in them and
// rebuilt where something is, and another program's registration stays.
TEST_F(FileAssociationsTest, TheUninstallScriptTakesBackWhatTheyLeft)
{
    // nullptr brings back the real desktop tools, because the script's outcome is checked against
    // caches the real tools build.
    platform::setDesktopTools(nullptr);  // the desktop's own tools
    for (const char* tool : {"update-mime-database", "update-desktop-database"})
        ASSERT_TRUE(platform::desktopTools().available(tool)) << tool << " is not installed (scripts/install-deps.sh)";
    const std::string script = std::string(BRK_TEST_DIR) + "/../../../scripts/uninstall.sh";
    const std::string data = places.dataHome, config = root + "/config";
    const std::string otherEntry = data + "/applications/other.desktop";
    const std::string otherPackage = data + "/mime/packages/other.xml";
    // Four rounds: still on or switched off, each with and without another program's registration.
    for (const bool switchedOff : {false, true})
        for (const bool others : {false, true}) {
            SCOPED_TRACE(std::string(switchedOff ? "switched off" : "still on") + (others ? ", with another's" : ""));
            // Each round starts from empty data and config folders.
            QDir(QString::fromStdString(data)).removeRecursively();
            QDir(QString::fromStdString(config)).removeRecursively();
            if (others) {
                QDir().mkpath(QString::fromStdString(data + "/mime/packages"));
                QDir().mkpath(QString::fromStdString(data + "/applications"));
                std::ofstream(otherEntry) << "[Desktop Entry]\nType=Application\nName=Other\nExec=other %f\n"
                                             "MimeType=text/x-other;\n";
                std::ofstream(otherPackage)
                    << "<?xml version=\"1.0\"?>\n<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">"
                       "<mime-type type=\"text/x-other\"><comment>other</comment><glob pattern=\"*.oth\"/>"
                       "</mime-type></mime-info>\n";
            }
            ApplyFileAssociations(true, places);
            if (switchedOff) ApplyFileAssociations(false, places);
            // Even after switching off, the lock file and both caches are still present for the
            // script to deal with.
            ASSERT_TRUE(exists(config + "/.BrennikClasses.ini.lock"));
            ASSERT_TRUE(exists(data + "/mime/mime.cache"));
            ASSERT_TRUE(exists(data + "/applications/mimeinfo.cache"));

            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // HOME and both XDG folders point into the temporary folder, so the script touches
            // only what this test made.
            env.insert("HOME", QString::fromStdString(root));
            env.insert("XDG_DATA_HOME", QString::fromStdString(data));
            env.insert("XDG_CONFIG_HOME", QString::fromStdString(config));
            p.setProcessEnvironment(env);
            p.start(QString::fromStdString(script), {"--associations"});
            ASSERT_TRUE(p.waitForFinished(30000));
            EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

            // In every round the config folder is left empty.
            EXPECT_EQ(filesIn(config), std::vector<std::string>{});
            if (!others) {
                EXPECT_EQ(filesIn(data), std::vector<std::string>{});
                continue;
            }
            EXPECT_TRUE(exists(otherEntry));
            EXPECT_TRUE(exists(otherPackage));
            // The desktop database was rebuilt: the other program's mapping stays and nothing of
            // ours is left.
            const std::string cache = slurp(data + "/applications/mimeinfo.cache");
            EXPECT_NE(cache.find("text/x-other=other.desktop;"), std::string::npos) << cache;
            EXPECT_EQ(cache.find("brennik"), std::string::npos) << cache;
            const std::string globs = slurp(data + "/mime/globs2");
            EXPECT_NE(globs.find("text/x-other:*.oth"), std::string::npos) << globs;
            EXPECT_EQ(globs.find("brennik"), std::string::npos) << globs;
            // No file whose path contains brennik is left anywhere under the data folder.
            for (const std::string& f : filesIn(data)) EXPECT_EQ(f.find("brennik"), std::string::npos) << f;
        }
}

}  // namespace
}  // namespace brennik
