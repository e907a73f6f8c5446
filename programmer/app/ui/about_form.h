// The About box with its two links, the link label, and the hint window
// that follows the main window's font.
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QLabel>

#include <functional>
#include <string>

class QPushButton;

namespace brennik {

// A label that looks like a link while the mouse is over it and hands its
// target to the desktop when clicked (platform::desktop()).
class THyperLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit THyperLinkLabel(QWidget* parent = nullptr);

    QColor HyperlinkColour = Qt::blue;
    bool HyperlinkUnderline = true;   // the style while the mouse is over it
    // The target; at most 255 characters are handed on (a longer one is cut).
    std::string Hyperlink;
    static constexpr size_t kMaxTarget = 255;

    // What a click hands to the desktop.
    std::string Target() const { return Hyperlink.substr(0, kMaxTarget); }
    // Called when the desktop does not open the target.
    std::function<void()> Failed;

    // Mouse over and away (also called by the events).
    void MouseEnter();
    void MouseLeave();

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor savedColour_;
    QFont savedFont_;
    bool inside_ = false;
};

class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);
    // Texts of the current language (caption, version, author, headings).
    void ApplyTexts();
    // Both links lead to the user guide installed with the program (`guide`
    // is its path): there is no address on the net to send the user to.
    void SetGuide(const std::string& guide);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    THyperLinkLabel* HyperLinkLabel2;   // e-mail
    QLabel* Label5;
    THyperLinkLabel* HyperLinkLabel1;   // home page
    QLabel* Image1;
    QPushButton* Button1;

private:
    // The box keeps its width unless a line of the language needs more; then
    // it grows, the logo staying at the right and OK in the middle.
    void FitWidth();
    static constexpr int kWidth = 280, kTextWidth = 250, kLogoX = 223;
};

// Opens the user guide (its path) in the desktop's web browser; when none
// opens it, a warning names the file to open by hand.
void OpenGuide(const std::string& guide);

// Hints take the main window's font: installed once at start-up.
void InstallHintFont(const QFont& font);

}  // namespace brennik
