// Every window and dialog of the programmer in every language, offscreen:
// each label, check box, radio button, button, group title and tab must
// have the room its text needs in its own font (with the indicator and
// margins), inside its parent, and nothing may sit on a group's title.
// The misfits are listed: window, object, language, text, needed and
// available pixels.
#include "programmer/app/ui/about_form.h"
#include "programmer/app/ui/buffer_print_form.h"
#include "programmer/editor/edit_print.h"
#include "programmer/editor/ui/qt_print.h"
#include "programmer/app/ui/compare_forms.h"
#include "programmer/app/ui/main_window.h"
#include "programmer/app/ui/hardware_check_form.h"
#include "programmer/app/ui/hardware_form.h"
#include "programmer/app/ui/language_apply.h"
#include "programmer/app/ui/options_form.h"
#include "programmer/app/ui/position_form.h"
#include "programmer/app/ui/progress_form.h"
#include "programmer/app/ui/window_fixture.h"
#include "programmer/app/main_form_rules.h"
#include "programmer/devices/catalogue.h"
#include "programmer/devices/selection.h"
#include "programmer/hardware/commands/device_commands.h"
#include "programmer/lang/device_texts.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace brennik {
namespace {

// Room a window manager's frame takes beside the title (icon, buttons,
// padding), and the least gap between a label's text and the control right
// of it.
constexpr int kFrameButtonsRoom = 108;
constexpr int kLabelGap = 4;

struct Misfit {
    std::string window, object, text;
    int language = 0, needed = 0, room = 0;
};

// The text as drawn: a single "&" marks the mnemonic, "&&" shows one "&".
QString Shown(QString text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

int Advance(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : Shown(text).split('\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

class Measure {
public:
    explicit Measure(int language) : language_(language) {}
    std::vector<Misfit> misfits;

    void Window(QWidget* window)
    {
        window->show();
        QApplication::processEvents();
        Title(window);
        // A page control shows its pages one by one.
        const auto pageControls = window->findChildren<QTabWidget*>();
        if (pageControls.isEmpty()) {
            Widgets(window);
            return;
        }
        for (QTabWidget* pages : pageControls) {
            const int was = pages->currentIndex();
            for (int i = 0; i < pages->count(); ++i) {
                pages->setCurrentIndex(i);
                QApplication::processEvents();
                Widgets(window);
            }
            pages->setCurrentIndex(was);
        }
    }

    // One control as it stands.
    void Control(QWidget* w)
    {
        if (auto* box = qobject_cast<QCheckBox*>(w)) Indicated(box, QStyle::SE_CheckBoxContents);
        else if (auto* radio = qobject_cast<QRadioButton*>(w)) Indicated(radio, QStyle::SE_RadioButtonContents);
        else if (auto* push = qobject_cast<QPushButton*>(w)) Push(push);
        else if (auto* tool = qobject_cast<QToolButton*>(w)) Tool(tool);
        else if (auto* label = qobject_cast<QLabel*>(w)) Label(label);
        else if (auto* group = qobject_cast<QGroupBox*>(w)) Group(group);
        else if (auto* tabs = qobject_cast<QTabBar*>(w)) Tabs(tabs);
        Bottom(w);
    }

private:
    void Widgets(QWidget* window)
    {
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w->isVisible() && w->window() == window) Control(w);
    }

    static QString ObjectPath(QWidget* w)
    {
        QString name = w->objectName();
        for (QWidget* p = w->parentWidget(); name.isEmpty() && p; p = p->parentWidget())
            if (!p->objectName().isEmpty()) name = p->objectName() + "/" + w->metaObject()->className();
        return name;
    }

    void Add(QWidget* w, const QString& text, int needed, int room)
    {
        if (needed <= room) return;
        const std::string entry = ObjectPath(w).toStdString() + "|" + text.toStdString();
        if (!seen_.insert(entry).second) return;
        misfits.push_back({w->window()->objectName().toStdString(), ObjectPath(w).toStdString(),
                           Shown(text).toStdString(), language_, needed, room});
    }

    // The room left of the parent's right edge: a child wider than that is cut.
    static int InParent(QWidget* w, int right)
    {
        QWidget* p = w->parentWidget();
        if (!p || w->isWindow()) return right;
        return std::min(right, p->width() - w->x());
    }

    // The columns a picture draws in, from its left (a transparent margin at
    // its right may be cut).
    static int DrawnWidth(const QPixmap& pixmap)
    {
        const QImage image = pixmap.toImage();
        for (int x = image.width(); x > 0; --x)
            for (int y = 0; y < image.height(); ++y)
                if (qAlpha(image.pixel(x - 1, y)) != 0) return x;
        return 0;
    }

    // A text widget reaching below its parent's bottom is cut there.
    void Bottom(QWidget* w)
    {
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
        else if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w)) text = g->title();
        QWidget* p = w->parentWidget();
        if (text.isEmpty() || !p || w->isWindow()) return;
        Add(w, "bottom of " + text, w->y() + w->height(), p->height());
    }

    void Indicated(QAbstractButton* b, QStyle::SubElement contents)
    {
        if (b->text().isEmpty()) return;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        const QRect text = b->style()->subElementRect(contents, &opt, b);
        const int needed = text.left() + Advance(b->fontMetrics(), b->text());
        Add(b, b->text(), needed, InParent(b, b->width()));
    }

    void Push(QPushButton* b)
    {
        if (b->text().isEmpty()) return;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        const QRect contents = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        int needed = Advance(b->fontMetrics(), b->text()) + 2 * (contents.left() + 2);
        if (!b->icon().isNull()) needed += b->iconSize().width() + 4;
        Add(b, b->text(), needed, InParent(b, b->width()));
    }

    void Tool(QToolButton* b)
    {
        if (b->text().isEmpty() || (b->toolButtonStyle() == Qt::ToolButtonIconOnly && !b->icon().isNull())) return;
        Add(b, b->text(), Advance(b->fontMetrics(), b->text()) + 8, InParent(b, b->width()));
    }

    // A window manager draws the title in a bold face of about the
    // window's size, beside an icon and up to three buttons: the title
    // needs that room in the window's width, or it is cut.
    void Title(QWidget* window)
    {
        const QString title = window->windowTitle();
        if (title.isEmpty() || qobject_cast<QMainWindow*>(window)) return;
        QFont bold = QApplication::font();
        bold.setBold(true);
        const int needed = QFontMetrics(bold).horizontalAdvance(title) + kFrameButtonsRoom;
        Add(window, "title " + title, needed, window->width());
    }

    // A label's text keeps a gap to the control right of it on its row.
    void Neighbour(QLabel* l, int textRight)
    {
        QWidget* parent = l->parentWidget();
        if (!parent) return;
        for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w == l || !w->isVisible() || w->x() < l->x() + 1) continue;
            const bool sameRow = w->y() < l->y() + l->height() && l->y() < w->y() + w->height();
            if (!sameRow) continue;
            Add(l, "next to " + w->objectName() + ": " + l->text(), textRight + kLabelGap, w->x());
        }
    }

    void Label(QLabel* l)
    {
        if (!l->pixmap().isNull()) {   // a picture is not cut by its window either
            Add(l, "picture", DrawnWidth(l->pixmap()), InParent(l, l->width()));
            return;
        }
        if (l->text().isEmpty()) return;
        const QString text = l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text())
                                 ? QString(l->text()).remove(QRegularExpression("<[^>]*>"))
                                 : l->text();
        const QRect inner = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        const QFontMetrics& fm = l->fontMetrics();
        const QString shown = l->buddy() ? text : QString(text).replace("&", "&&");
        if (l->wordWrap()) {
            Add(l, text, l->heightForWidth(l->width()), l->height());
            return;
        }
        const int indent = l->indent() > 0 ? l->indent() : 0;
        const int frame = l->width() - inner.width();   // frame and margins on both sides
        Add(l, text, Advance(fm, shown) + indent, InParent(l, l->width()) - frame);
        if (!(l->alignment() & (Qt::AlignRight | Qt::AlignHCenter)))
            Neighbour(l, l->x() + frame / 2 + indent + Advance(fm, shown));
        Add(l, text, int(shown.count('\n') + 1) * fm.height(), inner.height());
    }

    void Group(QGroupBox* g)
    {
        if (g->title().isEmpty()) return;
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        opt.lineWidth = 1;
        const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt,
                                                      QStyle::SC_GroupBoxLabel, g);
        Add(g, g->title(), label.left() + Advance(g->fontMetrics(), g->title()) + 2, InParent(g, g->width()));
        // Nothing inside may sit on the title.
        for (QWidget* child : g->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isVisible()) continue;
            QString text = child->objectName();
            if (auto* b = qobject_cast<QAbstractButton*>(child)) text = b->text();
            if (auto* l = qobject_cast<QLabel*>(child)) text = l->text();
            Add(child, "under the title of " + g->objectName() + ": " + text, label.bottom() + 1, child->y());
        }
    }

    void Tabs(QTabBar* bar)
    {
        for (int i = 0; i < bar->count(); ++i) {
            const QRect r = bar->tabRect(i);
            const int hspace = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
            Add(bar, bar->tabText(i), Advance(bar->fontMetrics(), bar->tabText(i)) + hspace / 2,
                std::min(r.width(), bar->width() - r.left()));
        }
    }

    int language_;
    std::set<std::string> seen_;
};

// The printout of the window as it stands: every line, the header and the
// footer within the printable width less the margins, as the printing lays
// them out (a fixed advance per character of the print font).
void MeasurePrintout(MainWindow& f, int language, const std::string& device, std::vector<Misfit>& misfits)
{
    auto* printer = f.findChild<TBufferPrinter*>();
    ASSERT_NE(printer, nullptr);
    const TBufferPrinter::Printout out = printer->MakePrintout(false);
    static QPrinter paper;
    paper.setOutputFormat(QPrinter::PdfFormat);
    QtPrintPage page(paper, out.font, out.codePage);
    const EditRect m = MarginsToPixels(out.marginUnits, out.margins, page.DpiX(), page.DpiY(), page.OffsetX(),
                                       page.OffsetY());
    const int room = page.PageWidth() - m.left - m.right;
    std::vector<std::string> texts = out.job.lines;
    for (const auto& [text, alignment] : out.job.header) texts.push_back(ExpandPrintMacros(text, 1, out.job.title, "", ""));
    for (const auto& [text, alignment] : out.job.footer) texts.push_back(ExpandPrintMacros(text, 99, out.job.title, "", ""));
    for (const std::string& text : texts) {
        const int needed = int(text.size()) * page.CharWidth();
        if (needed > room)
            misfits.push_back({"printout", device, CodePageToUtf8(text, out.codePage), language, needed, room});
    }
}

// The status bar's panels with the widest text each shows: of the steps of
// the device operations, of every programmer on a port, on a port of the
// other kind or without one, of every device with its number.
void MeasureStatusPanels(MainWindow& f, Measure& m)
{
    std::vector<std::vector<std::string>> texts(3);
    for (int step : {70, 88, 101, 103, 112, 123}) texts[0].push_back(LangText(step));
    // After a cancelled read, with the largest counts of the catalogue.
    texts[0].push_back(CancelledReadText(ReadPart::Code, 12287, 12288));
    texts[0].push_back(CancelledReadText(ReadPart::Data, 511, 512));
    texts[0].push_back(CancelledReadText(ReadPart::Configuration, 0, 0));
    // After the other commands that Cancel cut short.
    for (const Phrase* sign : {&kVerifyCancelled, &kBlankCheckCancelled, &kEraseCancelled, &kProgramCancelledInConfiguration})
        texts[0].push_back(Say(*sign));
    texts[0].push_back(CancelledWriteText(WritePart::Code, 65535, 65536));
    texts[0].push_back(CancelledWriteText(WritePart::Data, 511, 512));
    for (int kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 99}) {
        for (int port = 1; port <= 4; ++port)
            texts[1].push_back(ProgrammerStatusText(kind, PortPrefix(kind) + std::to_string(port)));
        texts[1].push_back(ProgrammerStatusText(kind, ""));
        texts[1].push_back(ProgrammerStatusText(kind, (kind == 0 ? "LPT" : "Com") + std::to_string(4)));
    }
    for (const TCatalogueEntry& e : Catalogue()) texts[2].push_back(DeviceStatusText(e.Device, e.Number));
    for (int panel = 0; panel < 3; ++panel) {
        auto* label = f.findChild<QLabel*>(QString("StatusBar1Panel%1").arg(panel));
        ASSERT_NE(label, nullptr);
        const auto& all = texts[size_t(panel)];
        const auto widest = std::max_element(all.begin(), all.end(), [label](const std::string& a, const std::string& b) {
            return Advance(label->fontMetrics(), QString::fromStdString(a)) <
                   Advance(label->fontMetrics(), QString::fromStdString(b));
        });
        const std::string was = f.StatusText(panel);
        f.SetStatus(panel, *widest);
        m.Control(label);
        f.SetStatus(panel, was);
    }
}

class TextFit : public WindowTestEnvironment {};

TEST_F(TextFit, EveryTextOfEveryWindowHasItsRoomInEveryLanguage)
{
    Settings s;
    s.WriteString("Programmer", "0");
    form = std::make_unique<MainWindow>();
    MainWindow& f = *form;
    // Ports the user may not open, one that is no parallel port and ones that
    // are not there: the hardware dialog says why under its controls.
    f.ProbePort = [](const std::string& name) -> PortProbe {
        using K = platform::PortErrorKind;
        if (name == "Com1") return true;
        const K kind = name == "LPT2" ? K::NotParallel : name == "LPT4" ? K::NoSuchPort : K::NoPermission;
        return PortError{name, platform::portError(kind, 0)};
    };
    Measure* measure = nullptr;
    f.ExecDialog = [&measure](QDialog& d) {
        measure->Window(&d);
        d.hide();
        return int(QDialog::Rejected);
    };
    f.FormCreate();
    f.show();

    // One device of each family shapes the configuration panel its own way.
    std::vector<std::string> devices;
    std::set<int> families;
    for (const TCatalogueEntry& e : Catalogue())
        if (families.insert(e.Device.Family).second) devices.push_back(e.Device.Name);
    devices.push_back("PIC 16F877");
    devices.push_back("PIC 12C508");

    std::string widestName;   // in the title bar's bold face
    QFont bold = QApplication::font();
    bold.setBold(true);
    for (const TCatalogueEntry& e : Catalogue()) {
        const auto advance = [&bold](const std::string& name) {
            return QFontMetrics(bold).horizontalAdvance(QString::fromStdString(name));
        };
        if (advance(e.Device.Name) > advance(widestName)) widestName = e.Device.Name;
    }

    std::vector<Misfit> all;
    for (int language = 0; language < kLanguageCount; ++language) {
        Measure m(language);
        measure = &m;
        f.InitLanguage(language);
        for (const std::string& device : devices) {
            f.SelectDeviceByName(device);
            m.Window(&f);
            MeasurePrintout(f, language, device, m.misfits);
        }
        MeasureStatusPanels(f, m);
        f.SelectDeviceByName("PIC 16F84");   // code and data: every fill and edit command
        for (const char* command : {"Programmer1", "Options1", "About1", "Settings1", "mclroff1", "FillDataBuffer1",
                                    "FillDataBufferFrom1", "FillBuffer1", "Wizard1", "CrdUpload1", "Compare1"})
            f.Action(command)->trigger();
        for (int kind : {0, 1, 6}) {   // serial, parallel and the four-socket programmer's ports
            f.ProgrammerSetup.Kind = kind;
            f.Programmer1Click();
        }
        f.ProgrammerSetup.Kind = 0;
        f.ShowDevice();
        m.Window(f.PositionWindow);
        f.PositionWindow->hide();
        m.Window(f.Progress);
        // The step while a cancelled operation ends.
        f.Progress->Label1->setText(QString::fromStdString(Say(kStopping)));
        m.Window(f.Progress);
        // The device operations' caption: "Device: " and the device's name.
        f.Progress->setWindowTitle(QString::fromStdString(LangText(71) + widestName));
        m.Window(f.Progress);
        f.Progress->setWindowTitle("Status");
        f.Progress->hide();
        m.Window(f.CompareStepForm);
        f.CompareStepForm->hide();
        {
            HardwareCheckWindow check(&f);
            ApplyLanguage(&check, language);
            m.Window(&check);
        }
        all.insert(all.end(), m.misfits.begin(), m.misfits.end());
    }

    std::ostringstream list;
    for (const Misfit& x : all)
        list << x.window << "\t" << x.object << "\tlanguage " << x.language << "\t\"" << x.text << "\"\tneeds "
             << x.needed << " px, has " << x.room << " px\n";
    std::printf("%zu texts that do not fit\n%s", all.size(), list.str().c_str());
    EXPECT_TRUE(all.empty()) << list.str();
}

}  // namespace
}  // namespace brennik
