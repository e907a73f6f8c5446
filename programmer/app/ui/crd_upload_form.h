// The CRD Upload window: a CRD file shown read-only, "Open File..." to load
// one and "Upload" to send its commands to the card in the smartcard reader
// (programmer/hardware/commands/crd_upload.h).
#pragma once

#include "programmer/hardware/smartcard.h"

#include <QDialog>
#include <QRect>

#include <functional>
#include <string>
#include <vector>

class QGroupBox;
class QPushButton;

namespace brennik {

class ProgressWindow;
class TzqEditWidget;

// Where the controls sit in a window of the given client size.
struct CrdFormGeometry {
    QRect GroupBox1, ListBox1, Button1, Button2;   // ListBox1 inside GroupBox1
};
inline constexpr int kCrdFormWidth = 416, kCrdFormHeight = 338;   // also the smallest size
CrdFormGeometry CrdFormLayout(int width, int height);

class CrdUploadWindow : public QDialog {
public:
    // progress: the program's progress window, shown during the upload.
    explicit CrdUploadWindow(ProgressWindow& progress, QWidget* parent = nullptr);

    // The reader's settings, set by the opener.
    SmartcardOptions Card;
    // The open dialog: the chosen file ("" for Cancel), starting in the given
    // folder.  A test sets it; by default the Qt file dialog.
    std::function<std::string(const std::string& initialFolder)> FileDialog;

    void Button1Click();   // "Open File..."
    void Button2Click();   // "Upload"
    // Loads a file into the view; false (with an error box) when it cannot
    // be read.
    bool LoadFile(const std::string& path);
    const std::vector<std::string>& Lines() const { return lines_; }

    QGroupBox* GroupBox1;
    TzqEditWidget* ListBox1;
    QPushButton* Button1;
    QPushButton* Button2;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ProgressWindow& progress_;
    std::vector<std::string> lines_;
};

}  // namespace brennik
