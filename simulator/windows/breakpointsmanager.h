// The breakpoints manager (Form11): the loaded program's listing 20 lines at
// a time, breakpoints set and cleared by clicking lines, the slots in
// ascending order, the PC's line marked and, on request, kept in view.
#pragma once

#include "simulator/windows/breakpointlist.h"
#include "simulator/windows/windowframe.h"

#include <array>
#include <vector>

class QLabel;
class QScrollBar;

namespace lurvex {

class BreakpointsManager final : public ViewerFrame {
public:
    // `program`: the loaded program's path as the main window shows it.
    BreakpointsManager(Simulator& s, std::string program);
    void drawlines();
    void clickline(int index);  // Click of linija(index)
    void clearall();            // Click of Command1

    const std::vector<std::string>& listing() const { return listing_; }
    QScrollBar* vscroll1() const { return vscroll1_; }
    QCheckBox* holdpc() const { return check2_; }
    QPushButton* clearbutton() const { return command1_; }
    QLabel* line(int k) const { return linija_[static_cast<size_t>(k)]; }
    QLabel* slot(int k) const { return prekidlabela_[static_cast<size_t>(k)]; }
    bool marked(int k) const;
    int pcrow() const;  // the row of the PC marker, -1 when hidden

protected:
    void setup() override;  // loadlisting
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void showslots();

    std::string program_;
    std::vector<std::string> listing_;
    std::array<QLabel*, listingrows> linija_{};
    std::array<QLabel*, listingrows> prekidsimbol_{};
    std::array<QLabel*, breakpointcount> prekidlabela_{};
    QLabel* pcsimbol_ = nullptr;
    QScrollBar* vscroll1_ = nullptr;
    QPushButton* command1_ = nullptr;
    QCheckBox* check2_ = nullptr;
};

}  // namespace lurvex
