// The main of the test programs with windows: offscreen, and one fixed set
// of fonts, so that what a test measures of a text does not depend on which
// other fonts the machine has.
//
// The set is the one scripts/install-deps.sh installs for the windows (the
// DejaVu faces of fonts-dejavu-core), with the rules a machine that has only
// that package applies: whatever family a window asks for ("Arial",
// "MS Sans Serif", the desktop's sans-serif) answers DejaVu Sans, a
// typewriter family ("Courier New", "monospace") DejaVu Sans Mono, a serif
// one DejaVu Serif; glyphs are hinted lightly, as the system's defaults do.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

namespace platform::test {

inline constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu";
inline constexpr const char* kFontFiles[] = {"DejaVuSans.ttf",     "DejaVuSans-Bold.ttf",
                                             "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf",
                                             "DejaVuSerif.ttf",    "DejaVuSerif-Bold.ttf"};

// Points fontconfig at a configuration in `folder` that lists only the
// fonts of the set.  Call before the application is made; `folder` must
// stay while it runs.  Returns what is wrong, or an empty text.
inline std::string UseFixedFonts(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.mkpath("fonts") || !dir.mkpath("cache")) return "cannot make the font folder in " + folder.toStdString();
    for (const char* file : kFontFiles) {
        const QString source = QString(kFontFolder) + "/" + file;
        if (!QFile::exists(source))
            return source.toStdString() + " is missing: install the fonts (fonts-dejavu-core, scripts/install-deps.sh)";
        if (!QFile::link(source, dir.filePath(QString("fonts/") + file)))
            return "cannot link " + source.toStdString() + " into " + folder.toStdString();
    }
    QFile conf(dir.filePath("fonts.conf"));
    if (!conf.open(QIODevice::WriteOnly)) return "cannot write " + conf.fileName().toStdString();
    conf.write(QString(R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>%1</dir>
  <cachedir>%2</cachedir>
  <alias><family>Courier New</family><default><family>monospace</family></default></alias>
  <alias><family>Courier</family><default><family>monospace</family></default></alias>
  <alias><family>serif</family><prefer><family>DejaVu Serif</family></prefer></alias>
  <alias><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
  <match target="pattern"><edit name="family" mode="append_last"><string>DejaVu Sans</string></edit></match>
  <match target="font">
    <edit name="antialias" mode="assign"><bool>true</bool></edit>
    <edit name="hinting" mode="assign"><bool>true</bool></edit>
    <edit name="hintstyle" mode="assign"><const>hintslight</const></edit>
  </match>
</fontconfig>
)")
                   .arg(dir.filePath("fonts").toHtmlEscaped(), dir.filePath("cache").toHtmlEscaped())
                   .toUtf8());
    conf.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(conf.fileName()));
    return "";
}

// Runs the test program's tests offscreen with the fixed fonts.  With
// `keepRunning` closing the last window does not end the application (a
// later dialog's loop would end with it); `started`, when given, runs once
// the application is made (a program's own style, say).
inline int RunGuiTests(int argc, char** argv, bool keepRunning = false, void (*started)() = nullptr)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir fonts;
    const std::string wrong = fonts.isValid() ? UseFixedFonts(fonts.path()) : "cannot make a temporary folder";
    if (!wrong.empty()) {
        std::fprintf(stderr, "%s\n", wrong.c_str());
        return 1;
    }
    QApplication app(argc, argv);
    if (keepRunning) QApplication::setQuitOnLastWindowClosed(false);
    if (started) started();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

}  // namespace platform::test
