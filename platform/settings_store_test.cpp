#include "platform/settings_store.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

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
    ASSERT_TRUE(writer.write("Settings", "Device", "58"));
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

}  // namespace
}  // namespace platform
