#include "platform/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace platform {

namespace {

std::string& folderOverride()
{
    static std::string folder;
    return folder;
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

void SettingsStore::setLocation(const std::string& folder) { folderOverride() = folder; }

std::string SettingsStore::location()
{
    if (!folderOverride().empty()) return folderOverride();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString();
}

std::string SettingsStore::keyFile(const std::string& key) { return location() + "/" + key + ".ini"; }

bool SettingsStore::keyExists(const std::string& key) { return QFileInfo::exists(qs(keyFile(key))); }

bool SettingsStore::deleteKey(const std::string& key)
{
    const QString file = qs(keyFile(key));
    {
        // Through QSettings first, so that no cached copy of the file
        // outlives it in this process.
        QSettings s(file, QSettings::IniFormat);
        s.clear();
        s.sync();
    }
    QFile::remove(file);
    QDir(qs(location() + "/" + key)).removeRecursively();
    return !keyExists(key);
}

SettingsStore::SettingsStore(const std::string& key)
{
    const QString file = qs(keyFile(key));
    if (!QFileInfo::exists(file)) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        f.open(QIODevice::WriteOnly);  // an empty key; failure shows later as failed writes
    }
    settings_ = new QSettings(file, QSettings::IniFormat);
}

SettingsStore::~SettingsStore() { delete settings_; }

bool SettingsStore::flush()
{
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

bool SettingsStore::sectionExists(const std::string& section) const
{
    return settings_->childGroups().contains(qs(section));
}

std::vector<std::string> SettingsStore::sections() const
{
    std::vector<std::string> out;
    for (const QString& g : settings_->childGroups()) out.push_back(g.toStdString());
    return out;
}

std::optional<std::string> SettingsStore::read(const std::string& section, const std::string& name) const
{
    const QVariant v = settings_->value(qs(section + "/" + name));
    if (!v.isValid()) return std::nullopt;
    return v.toString().toStdString();
}

std::string SettingsStore::read(const std::string& section, const std::string& name,
                                const std::string& fallback) const
{
    return read(section, name).value_or(fallback);
}

bool SettingsStore::write(const std::string& section, const std::string& name, const std::string& value)
{
    // The file as it is now (another process may have written it); a value
    // it already holds is on disk, and the file is not written again.
    settings_->sync();
    if (read(section, name) == value) return settings_->status() == QSettings::NoError;
    settings_->setValue(qs(section + "/" + name), qs(value));
    return flush();
}

bool SettingsStore::write(const std::string& section,
                          const std::vector<std::pair<std::string, std::string>>& values)
{
    settings_->sync();
    bool changed = false;
    for (const auto& [name, value] : values) {
        if (read(section, name) == value) continue;
        settings_->setValue(qs(section + "/" + name), qs(value));
        changed = true;
    }
    return changed ? flush() : settings_->status() == QSettings::NoError;
}

bool SettingsStore::remove(const std::string& section, const std::string& name)
{
    settings_->remove(qs(section + "/" + name));
    return flush();
}

bool SettingsStore::removeSection(const std::string& section)
{
    settings_->remove(qs(section));
    return flush();
}

}  // namespace platform
