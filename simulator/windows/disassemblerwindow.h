// The disassembler window (Form9): the disassembly of the program in memory,
// in one of two layouts, saved as a ".lst" file or printed.
#pragma once

#include "simulator/windows/windowframe.h"

#include <optional>
#include <string>

class QAction;
class QFrame;
class QLabel;
class QMenu;

namespace lurvex {

// Where Save Listing writes: the chosen folder (ending in '/') and the file
// name cut before its first "." with ".lst" appended.
struct ListingTarget {
    std::string folder, name;
};
ListingTarget listingtarget(const std::string& chosen);
// Writes `text` to `path` as every user's file is written (replaced whole,
// keeping its owner, permissions, other names and attributes: see
// platform::WriteUserFile); the system's reason when that fails (the old
// file then stays as it was).
std::optional<std::string> writereplacing(const std::string& path, const std::string& text);

// The page heading's title for a printout: the loaded program's file name.
std::string printtitle(const std::string& program);

class DisassemblerWindow final : public ViewerFrame {
public:
    DisassemblerWindow(Simulator& s, std::string program);
    void rundisassembler();
    void menunoopcodes();
    void menusave();
    void menuprint();
    // The progress of a listing being built (poruka1, poruka2).
    void listingprogress(const std::string& label1, const std::string& label2);

    const std::string& text() const { return text_; }
    QAction* noopcodesitem() const { return noopcodes_; }
    QMenu* filemenu() const { return menu1_; }
    QMenu* optionsmenu() const { return menu2_; }

protected:
    void setup() override { rundisassembler(); }

private:
    std::string program_;
    std::string text_;
    QPlainTextEdit* richtextbox1_ = nullptr;
    QFrame* frame1_ = nullptr;
    QLabel *poruka1_ = nullptr, *poruka2_ = nullptr;
    QMenu *menu1_ = nullptr, *menu2_ = nullptr;
    QAction* noopcodes_ = nullptr;
};

}  // namespace lurvex
