// The device position window: a picture of the selected programmer with the
// chip drawn where it sits in the socket, or a sign that the device needs an
// adapter or cannot be used with this programmer.  The pictures are drawn
// here: boards of 209 x 73 pixels, overlays of 200 x 30 pixels.
#pragma once

#include <QDialog>
#include <QPixmap>

#include <functional>

class QGroupBox;
class QLabel;

namespace brennik {

// The board of a programmer type (0..10; any other type gets a plain board).
QPixmap ProgrammerPicture(int type);
// Overlay 0..7 (PositionOverlay), the chip drawn from its left edge.
QPixmap OverlayPicture(int overlay);

class DevicePositionWindow : public QDialog {
    Q_OBJECT
public:
    explicit DevicePositionWindow(QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    QLabel* Image1;
    QLabel* Image2;
    QLabel* Label1;

    // Programmer picture and overlay for the pair, the overlay placed at
    // Image1's left + shift + 58 and top + 17.  The variant is not used.
    // The pictures are drawn when the window is shown (at once if it is).
    void ShowPosition(int programmerType, int kindCode, int variant, int pins, bool parallel);
    int Overlay() const { return overlay_; }
    int Shift() const { return shift_; }

    // Runs when the user closes the window (the main window unchecks its item).
    std::function<void()> OnUserClose;
    // Set once the program ends: the closes that follow are not the user's.
    bool Quitting = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void DrawPictures();
    int overlay_ = -1;
    int shift_ = 0;
    int programmerType_ = 0;
    bool picturesOwed_ = false;   // a position not drawn yet
};

}  // namespace brennik
