#include "simulator/windows/helpwindows.h"

#include "simulator/windows/helptexts.h"
#include "simulator/windows/windowframe.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextDocumentFragment>

namespace lurvex {

namespace {

constexpr QChar wordjoiner(0x2060);

// A copy of the text carries the paths as they are written.
class HelpTextBox final : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    QMimeData* createMimeDataFromSelection() const override
    {
        auto* data = new QMimeData;
        data->setText(shownpathtext(textCursor().selection().toPlainText()));
        return data;
    }
};

}  // namespace

QString keeppathswhole(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        out += text[i];
        // Within a word only: a "/" that ends its word may break as before.
        if (text[i] == '/' && i + 1 < text.size() && !text[i + 1].isSpace()) out += wordjoiner;
    }
    return out;
}

QString shownpathtext(QString text) { return text.remove(wordjoiner); }

const char* helpcaption(HelpText t)
{
    switch (t) {
    case HelpText::GettingStarted: return "Getting Started";
    case HelpText::Topics: return "Help Topics";
    case HelpText::Basic: return "BASIC Compiler Help Topics";
    case HelpText::About: return "About Lurvex";
    }
    return "";
}

const char* helptext(HelpText t)
{
    switch (t) {
    case HelpText::GettingStarted: return gettingstartedtext;
    case HelpText::Topics: return helptopicstext;
    case HelpText::Basic: return basichelptext;
    case HelpText::About: return abouttext;
    }
    return "";
}

HelpWindow::HelpWindow(HelpText t) : QWidget(nullptr, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint), kind_(t)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(helpcaption(t));
    setFixedSize(twips(0, 0, 5535, 3855).size());
    text1_ = new HelpTextBox(this);
    text1_->setGeometry(twips(60, 60, 5415, 3735));
    text1_->setReadOnly(true);
    text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette p = text1_->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    text1_->setPalette(p);
    settextlines(*text1_, keeppathswhole(QString::fromUtf8(helptext(t))).toStdString());
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

QString HelpWindow::text() const { return shownpathtext(text1_->toPlainText()); }

// Another window of this program became the active one: close.  When the
// user switches to another program no window of ours is active.
bool HelpWindow::event(QEvent* e)
{
    if (e->type() == QEvent::WindowDeactivate) {
        QWidget* active = QApplication::activeWindow();
        if (active && active != this) close();
    }
    return QWidget::event(e);
}

}  // namespace lurvex
