#include "programmer/app/ui/file_associations.h"

#include "platform/qt/desktop_tools.h"
#include "platform/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdlib>

namespace brennik {
namespace {

constexpr const char* kDefault = "Default";
constexpr const char* kMark = "X-Brennik-FileType";
constexpr const char* kMimeMark = "<!-- written by brennik -->";
constexpr const char* kMimePackage = "brennik.xml";

struct TypeInfo {
    const char* typeName;
    const char* label;
};
const TypeInfo kTypes[] = {
    {"brennik.hex.ext", "Intel HEX image (8-bit)"}, {"brennik.h16.ext", "Intel HEX image (16-bit)"},
    {"brennik.bin.ext", "Binary image"},           {"brennik.mot.ext", "Motorola S image"},
    {"brennik.eep.ext", "EEPROM image"},
};

// "brennik.hex.ext" -> "hex"
std::string shortName(const std::string& typeName)
{
    const std::string prefix = "brennik.";
    const std::string suffix = ".ext";
    return typeName.substr(prefix.size(), typeName.size() - prefix.size() - suffix.size());
}

int digitOf(const std::string& typeName)
{
    for (const FileAssociation& a : FileAssociations())
        if (typeName == a.typeName) return a.typeDigit;
    return 0;
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

std::string readFile(const std::string& path)
{
    QFile f(qs(path));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

// Writes a file unless it already holds the text; true when it was written.
bool writeFile(const std::string& path, const std::string& text)
{
    if (QFileInfo(qs(path)).isFile() && readFile(path) == text) return false;
    QDir().mkpath(QFileInfo(qs(path)).absolutePath());
    QFile f(qs(path));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    f.write(text.data(), qint64(text.size()));
    return true;
}

// Removes a file only when it carries our mark; true when it was removed.
bool removeIfOurs(const std::string& path, const std::string& mark)
{
    const std::string text = readFile(path);
    return !text.empty() && text.find(mark) != std::string::npos && QFile::remove(qs(path));
}

bool isOurTypeName(const std::string& value)
{
    for (const std::string& t : AssociationTypeNames())
        if (value == t) return true;
    return false;
}

// Brings a database up to date after its folder changed; their results are
// not looked at.
void refreshDatabase(const char* tool, const std::string& folder)
{
    platform::DesktopTools& tools = platform::desktopTools();
    if (QFileInfo(qs(folder)).isDir() && tools.available(tool)) tools.run(tool, {folder});
}

}  // namespace

const std::vector<FileAssociation>& FileAssociations()
{
    static const std::vector<FileAssociation> list = {
        {".hex", "brennik.hex.ext", 1}, {".h8", "brennik.hex.ext", 1},  {".h16", "brennik.h16.ext", 2},
        {".obj", "brennik.hex.ext", 1}, {".bin", "brennik.bin.ext", 3}, {".mot", "brennik.mot.ext", 5},
        {".s19", "brennik.mot.ext", 5}, {".eep", "brennik.eep.ext", 6}, {".e2p", "brennik.eep.ext", 6},
    };
    return list;
}

const std::vector<std::string>& AssociationTypeNames()
{
    static const std::vector<std::string> names = {"brennik.hex.ext", "brennik.h16.ext", "brennik.bin.ext",
                                                   "brennik.mot.ext", "brennik.eep.ext"};
    return names;
}

void RegisterFileType(const std::string& extension, const std::string& typeName, const std::string& description,
                      const std::string& iconFile, const std::string& command, const std::string& verb)
{
    platform::SettingsStore store(kAssociationKey);
    store.write(extension, kDefault, typeName);
    store.write(typeName, kDefault, description);
    store.write(typeName, "DefaultIcon|Default", iconFile + ",0");
    store.write(typeName, "Shell|" + verb + "|Command|Default", command);
}

void UnregisterFileType(const std::string& keyName)
{
    platform::SettingsStore store(kAssociationKey);
    store.removeSection(keyName);
}

std::string AssociationCommand(const std::string& program, int typeDigit)
{
    // Windows-style quoting: the path in double quotes (a double quote
    // cannot occur in a file name there), the file argument likewise.
    return "\"" + program + "\" -ft" + std::to_string(typeDigit) + " \"-l%1\"";
}

std::string MimeTypeFor(const std::string& typeName) { return "application/x-brennik-" + shortName(typeName); }

std::string DesktopEntryName(const std::string& typeName) { return "brennik-" + shortName(typeName) + ".desktop"; }

std::string DesktopExecArgument(const std::string& arg)
{
    std::string out;
    bool quote = arg.empty();
    for (char c : arg) {
        if (c == '%') {
            out += "%%";
            continue;
        }
        if (std::string(" \t\n\"'\\><~|&;$*?#()`=").find(c) != std::string::npos) quote = true;
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        out += c;
    }
    return quote ? "\"" + out + "\"" : out;
}

std::string DesktopEntryText(const std::string& program, const std::string& typeName)
{
    std::string label;
    for (const TypeInfo& t : kTypes)
        if (typeName == t.typeName) label = t.label;
    // The Exec value: a backslash of the quoting is written twice in the
    // file (the string escapes of desktop entries).
    std::string exec = DesktopExecArgument(program) + " -ft" + std::to_string(digitOf(typeName)) + " -l%f";
    std::string escaped;
    for (char c : exec) {
        if (c == '\\') escaped += '\\';
        escaped += c;
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Brennik\n"
           "GenericName=Device Programmer\n"
           "Comment=Open the " + label + " with Brennik\n"
           "Exec=" + escaped + "\n"
           "Icon=brennik\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "Categories=Development;Electronics;\n"
           "MimeType=" + MimeTypeFor(typeName) + ";\n" +
           kMark + "=" + std::to_string(digitOf(typeName)) + "\n";
}

std::string MimePackageText()
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml += kMimeMark;
    xml += "\n<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const TypeInfo& t : kTypes) {
        xml += "  <mime-type type=\"" + MimeTypeFor(t.typeName) + "\">\n";
        xml += "    <comment>" + std::string(t.label) + "</comment>\n";
        for (const FileAssociation& a : FileAssociations())
            if (std::string(a.typeName) == t.typeName)
                xml += "    <glob pattern=\"*" + std::string(a.extension) + "\"/>\n";
        xml += "  </mime-type>\n";
    }
    xml += "</mime-info>\n";
    return xml;
}

std::string UserDataHome()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return xdg;
    return QDir::homePath().toStdString() + "/.local/share";
}

void ApplyFileAssociations(bool enabled, const AssociationPlaces& places)
{
    const std::string applications = places.dataHome + "/applications/";
    const std::string package = places.dataHome + "/mime/packages/" + kMimePackage;
    // The databases are refreshed only for a folder in which something was
    // written or removed.
    bool entriesChanged = false, packageChanged = false;
    if (enabled) {
        for (const FileAssociation& a : FileAssociations())
            RegisterFileType(a.extension, a.typeName, kAssociationDescription, places.program,
                             AssociationCommand(places.program, a.typeDigit), kAssociationVerb);
        for (const std::string& t : AssociationTypeNames())
            entriesChanged |= writeFile(applications + DesktopEntryName(t), DesktopEntryText(places.program, t));
        packageChanged = writeFile(package, MimePackageText());
    } else {
        {
            platform::SettingsStore store(kAssociationKey);
            for (const FileAssociation& a : FileAssociations()) {
                const auto value = store.read(a.extension, kDefault);
                if (value && isOurTypeName(*value)) UnregisterFileType(a.extension);
            }
            for (const std::string& t : AssociationTypeNames()) {
                const auto value = store.read(t, kDefault);
                if (value && *value == kAssociationDescription) UnregisterFileType(t);
            }
        }
        for (const std::string& t : AssociationTypeNames())
            entriesChanged |= removeIfOurs(applications + DesktopEntryName(t), std::string(kMark) + "=");
        packageChanged = removeIfOurs(package, kMimeMark);
    }
    if (packageChanged) refreshDatabase("update-mime-database", places.dataHome + "/mime");
    if (entriesChanged) refreshDatabase("update-desktop-database", places.dataHome + "/applications");
}

}  // namespace brennik
