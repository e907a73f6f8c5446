/*
 * Builds the About box and the link label it uses. The link label shows a link style while the
 * mouse is over it, restores the colour and font saved on entry when it leaves, and on a
 * left-button release inside itself emits clicked and hands its target to the desktop with its
 * failure callback. AboutBox places fixed labels, two links and a painted logo, applies the
 * current language and then widens itself to fit the longest line. SetGuide points both links at
 * the installed guide's file URL and refits; OpenGuide opens the same URL directly with the same
 * warning.
 */
#include "programmer/app/ui/about_form.h"
#include "programmer/app/ui/language_apply.h"

#include "programmer/app/ui/progress_form.h"
#include "programmer/app/ui/window_buttons.h"
#include "platform/services.h"
#include "programmer/lang/lang.h"
#include "programmer/lang/window_texts.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>
#include <QUrl>

#include <algorithm>
#include <array>

namespace brennik {

namespace {


// Paints a 41×41 chip picture (dark body, four pins on each side, a yellow dot), the size of
// Image1.
QPixmap Logo()
{
    QPixmap pix(41, 41);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    p.drawRect(8, 6, 25, 29);
    p.setBrush(QColor(200, 200, 200));
    for (int i = 0; i < 4; ++i) {
        p.drawRect(3, 9 + i * 7, 5, 3);
        p.drawRect(33, 9 + i * 7, 5, 3);
    }
    p.setBrush(QColor(230, 180, 30));
    p.drawEllipse(QPoint(20, 20), 6, 6);
    return pix;
}

// The guide's address, and the warning when no browser opened it.
std::string GuideUrl(const std::string& guide)
{
    // QUrl::fromLocalFile turns the path into a file URL, so the desktop treats it as a local
    // file.
    return QUrl::fromLocalFile(QString::fromStdString(guide)).toString().toStdString();
}

std::function<void()> WarnGuideNotOpened(const std::string& guide)
{
    // The path is captured by value, so the callback stays usable after the caller's string is
    // gone.
    return [guide] { platform::showWarning(Say(kGuideNotOpened, {guide})); };
}

}  // namespace

THyperLinkLabel::THyperLinkLabel(QWidget* parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    savedColour_ = palette().color(QPalette::WindowText);
    savedFont_ = font();
}

void THyperLinkLabel::MouseEnter()
{
    // Without this guard a second enter would save the link style itself and leave could never
    // restore the normal look.
    if (inside_) return;
    inside_ = true;
    // Saved again on each enter, so a colour set after construction (the box sets navy) is what
    // MouseLeave restores.
    savedColour_ = palette().color(QPalette::WindowText);
    savedFont_ = font();
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, HyperlinkColour);
    setPalette(pal);
    QFont f = font();
    f.setUnderline(HyperlinkUnderline);
    setFont(f);
}

void THyperLinkLabel::MouseLeave()
{
    // A leave without an enter changes nothing.
    if (!inside_) return;
    inside_ = false;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, savedColour_);
    setPalette(pal);
    setFont(savedFont_);
}

void THyperLinkLabel::enterEvent(QEnterEvent* event)
{
    MouseEnter();
    QLabel::enterEvent(event);
}

void THyperLinkLabel::leaveEvent(QEvent* event)
{
    MouseLeave();
    QLabel::leaveEvent(event);
}

void THyperLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // The base handler runs first; a release of another button, or one after dragging off the
    // label, opens nothing.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    emit clicked();
    // Target() cuts the link to 255 characters before it is handed on.
    platform::desktop().open(Target(), Failed);
}

AboutBox::AboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName("Form4");
    // The height is fixed; FitWidth may change only the width.
    setFixedSize(kWidth, 189);
    setFont(FormFont());

    auto label = [this](const char* name, int x, int y, int w) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        l->setGeometry(x, y, w, 16);
        return l;
    };
    Label1 = label("Label1", 16, 16, 200);
    Label2 = label("Label2", 16, 36, 200);
    Label3 = label("Label3", 16, 64, kTextWidth);
    Label5 = label("Label5", 16, 104, kTextWidth);
    auto link = [this](const char* name, int y, const char* target) {
        auto* l = new THyperLinkLabel(this);
        l->setObjectName(name);
        l->setGeometry(16, y, kTextWidth, 16);
        l->setText(target);
        QPalette pal = l->palette();
        // Navy is the resting colour; MouseEnter saves it and switches to HyperlinkColour while
        // the mouse is over the label.
        pal.setColor(QPalette::WindowText, QColor(0, 0, 128));   // navy
        l->setPalette(pal);
        return l;
    };
    // The targets stay empty until SetGuide.
    HyperLinkLabel2 = link("HyperLinkLabel2", 80, "");
    HyperLinkLabel1 = link("HyperLinkLabel1", 120, "");
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(kLogoX, 12, 41, 41);
    Image1->setPixmap(Logo());
    Button1 = new QPushButton("OK", this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(102, 152, 75, 25);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    // Runs last because FitWidth measures and moves the widgets created above.
    ApplyTexts();
}

void AboutBox::ApplyTexts()
{
    ApplyLanguage(this, CurrentLanguage());
    FitWidth();
}

void AboutBox::FitWidth()
{
    // kRight is 280 - 16 - 250 = 14, the margin to the right of the text lines.
    constexpr int kLeft = 16, kRight = kWidth - kLeft - kTextWidth;
    const std::array<QLabel*, 4> lines{Label3, Label5, HyperLinkLabel1, HyperLinkLabel2};   // under the logo
    int text = kTextWidth;
    // Each line is measured in its own font; the width never drops below 250.
    for (QLabel* l : lines) text = std::max(text, l->fontMetrics().horizontalAdvance(l->text()));
    // For example, a 300-pixel line gives 16 + 300 + 14 = 330, unless the title bar needs more.
    const int width = std::max(kLeft + text + kRight, TitleBarWidth(windowTitle()));
    setFixedSize(width, height());
    for (QLabel* l : lines) l->resize(width - kLeft - kRight, l->height());
    // The logo keeps its distance from the right edge: at width 330 it moves to 330 - 280 + 223 =
    // 273.
    Image1->move(width - kWidth + kLogoX, Image1->y());
    Button1->move((width - Button1->width()) / 2, Button1->y());
}

void AboutBox::SetGuide(const std::string& guide)
{
    // The links say where they lead; the hint names the file.
    const std::string url = GuideUrl(guide);
    // Both links get the same URL, text, hint and warning.
    for (THyperLinkLabel* l : {HyperLinkLabel1, HyperLinkLabel2}) {
        l->Hyperlink = url;
        l->setText(QString::fromStdString(Say(kGuideLinkText)));
        l->setToolTip(QString::fromStdString(guide));
        l->Failed = WarnGuideNotOpened(guide);
    }
    // The link text has changed, so the width is fitted again.
    FitWidth();
}

void OpenGuide(const std::string& guide)
{
    platform::desktop().open(GuideUrl(guide), WarnGuideNotOpened(guide));
}

void InstallHintFont(const QFont& font) { QToolTip::setFont(font); }

}  // namespace brennik
