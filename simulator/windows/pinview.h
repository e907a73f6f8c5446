// A pin view: the package of the simulated chip drawn from its layout
// table, the level of every port pin, T buttons for digital inputs and A
// buttons with the analog panel for analog inputs.  One class serves all
// four packages.
#pragma once

#include "simulator/windows/pinlayout.h"
#include "simulator/windows/windowframe.h"

#include <vector>

class QFrame;
class QLabel;
class QScrollBar;

namespace lurvex {

class PinViewWindow final : public ViewerFrame {
public:
    PinViewWindow(Simulator& s, PinView v);

    // Brings the ports up to date and redraws every port pin.
    void refreshpic();

    const PackageLayout& layout() const { return layout_; }
    // The controls by their names ("ra0out", "ra0in", "an0in", "VScroll1",
    // "labela1", "labela2", "Command2"); the tests click them.
    QPushButton* tbutton(int port, int bit) const;
    QPushButton* abutton(int channel) const;
    QLabel* levellabel(int port, int bit) const;
    QFrame* panel() const { return frame1_; }
    QScrollBar* slider() const { return vscroll1_; }
    QLabel* channellabel() const { return labela1_; }
    QLabel* valuelabel() const { return labela2_; }
    QPushButton* acceptbutton() const { return command2_; }

protected:
    void setup() override;

private:
    struct PortPin {
        const PinRow* row;
        QLabel* level;
        QPushButton* t;
        QPushButton* a;  // nullptr without a channel
    };
    void analogpanel();
    void accept();

    const PackageLayout& layout_;
    std::vector<PortPin> pins_;
    QFrame* frame1_ = nullptr;
    QScrollBar* vscroll1_ = nullptr;
    QLabel* labela1_ = nullptr;
    QLabel* labela2_ = nullptr;
    QPushButton* command2_ = nullptr;
};

}  // namespace lurvex
