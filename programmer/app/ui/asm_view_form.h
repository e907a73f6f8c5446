// The assembler view of the main window: an editor over the buffer area that
// shows the listing of the active buffer set, switched with the hex views by
// the "Assembler" and "Hex View" commands (menu items and tool buttons).
#pragma once

#include <QObject>

namespace brennik {

class MainWindow;
class TzqEditWidget;

class TAsmView : public QObject {
    Q_OBJECT
public:
    // Creates the (hidden) editor on the window and takes over the two view
    // commands of its menu and tool bar.
    explicit TAsmView(MainWindow& form);

    void Assembler1Click();
    void HexView1Click();

    TzqEditWidget* AsmView1 = nullptr;

private:
    void SetDown(bool assembler);

    MainWindow& form_;
};

}  // namespace brennik
