#include "programmer/app/ui/main_window.h"

#include "platform/qt/program_icon.h"
#include "platform/serial_port.h"
#include "platform/services.h"
#include "programmer/app/fill_rules.h"
#include "programmer/app/hex_edit_rules.h"
#include "programmer/app/main_form_rules.h"
#include "programmer/app/settings.h"
#include "programmer/app/ui/about_form.h"
#include "programmer/app/ui/asm_view_form.h"
#include "programmer/app/ui/buffer_print_form.h"
#include "programmer/app/ui/compare_forms.h"
#include "programmer/app/ui/hardware_check_form.h"
#include "programmer/app/ui/hardware_form.h"
#include "programmer/app/ui/language_apply.h"
#include "programmer/app/ui/position_form.h"
#include "programmer/app/ui/progress_adapter.h"
#include "programmer/app/ui/progress_form.h"
#include "programmer/app/ui/value_form.h"
#include "programmer/app/ui/window_buttons.h"
#include "programmer/app/user_guide.h"
#include "programmer/devices/catalogue.h"
#include "programmer/devices/selection.h"
#include "programmer/editor/ui/edit_widget.h"
#include "programmer/hardware/commands/device_commands.h"
#include "programmer/hardware/hardware_vars.h"
#include "programmer/hardware/lines.h"
#include "programmer/lang/lang.h"
#include "programmer/lang/run_texts.h"

#include <QActionGroup>
#include <QClipboard>
#include <QKeyEvent>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QFontMetrics>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <span>
#include <cstdio>

namespace brennik {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// Tool bar glyphs: a rounded square with a letter, drawn here.
QIcon Glyph(const QString& letter, const QColor& colour)
{
    QPixmap pix(20, 20);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(colour.darker(150));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(1.5, 1.5, 17, 17), 3, 3);
    QFont f("Arial");
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter, letter);
    return QIcon(pix);
}

// Panel label text for a widget: the language text of the caption.
void SetVisibleText(QLabel* label, const TPanelLabel& model, const std::string& fallback)
{
    label->setText(Q(model.Text.empty() ? fallback : model.Text));
    label->setVisible(model.Visible);
}

constexpr int kCodeHeightAlone = 349;
constexpr int kCodeHeightWithData = 196;

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    MainForm = this;
    setObjectName("Form1");
    platform::setProgramIcon(":/brennik.svg");   // on this window and every other of the program
    setFont(FormFont());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    ExecDialog = [](QDialog& d) { return d.exec(); };
    ProbePort = [](const std::string& name) { return CheckPort(name); };
    DirectIoWorks = [](const std::string& name) { return DirectIoReaches(name, uint16_t(PortBaseFor(0, name))); };

    BuildMenus();
    BuildToolBar();
    BuildViews();
    BuildPanel();
    new TAsmView(*this);   // the assembler view and its two commands
    new TBufferPrinter(*this);   // "Print..."

    auto* bar = new QStatusBar(this);
    bar->setObjectName("StatusBar1");
    bar->setSizeGripEnabled(false);
    // The steps' notes are short; the programmer and the device need their
    // room in every language and in a wide face (DejaVu Sans) too.
    const int widths[3] = {176, 224, 110};
    for (int i = 0; i < 3; ++i) {
        StatusPanels[size_t(i)] = new QLabel(bar);
        StatusPanels[size_t(i)]->setObjectName(QString("StatusBar1Panel%1").arg(i));
        // The last panel takes what is left of the bar, so a long device name is not cut.
        if (i < 2)
            StatusPanels[size_t(i)]->setFixedWidth(widths[i] - 4);
        else
            StatusPanels[size_t(i)]->setMinimumWidth(widths[i] - 4);
        StatusPanels[size_t(i)]->setFrameShape(QFrame::Panel);
        StatusPanels[size_t(i)]->setFrameShadow(QFrame::Sunken);
        StatusPanels[size_t(i)]->setIndent(2);
        bar->addWidget(StatusPanels[size_t(i)], i == 2 ? 1 : 0);
    }
    setStatusBar(bar);

    const int menuHeight = menuBar()->sizeHint().height();
    setFixedSize(626, 452 + menuHeight);
    // Centred by the program, so the device position window placed beside it
    // at the first paint finds it where it will stay.
    CentreOnScreen(this);
    UpdateForm("");
}

MainWindow::~MainWindow()
{
    // The tool bar hands the device list back as a window of its own before
    // deleting it, and a list that still held its hundred lines would lay
    // them out again for the new font: emptied first.
    if (ComboBox4) {
        const QSignalBlocker block(ComboBox4);
        ComboBox4->clear();
    }
    if (MainForm == this) MainForm = nullptr;
    if (ProgressForm == Progress) ProgressForm = nullptr;
}

QAction* MainWindow::AddItem(QMenu* menu, const char* name, const char* caption, const QKeySequence& key,
                         std::function<void()> run)
{
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(name);
    if (!key.isEmpty()) a->setShortcut(key);
    if (run)
        connect(a, &QAction::triggered, this, [run] { run(); });
    else
        a->setEnabled(false);   // the window that runs it is not there yet
    actions_[name] = a;
    return a;
}

void MainWindow::BuildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu1");
    auto top = [this, bar](const char* name, const char* caption) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(name);
        actions_[name] = m->menuAction();
        return m;
    };

    QMenu* file = top("File1", "&File");
    AddItem(file, "Open1", "&Open File...", QKeySequence("Ctrl+O"), [this] { Open1Click(); });
    AddItem(file, "SaveAs1", "&Save File As...", QKeySequence("Ctrl+S"), [this] { SaveAs1Click(); });
    file->addSeparator();
    AddItem(file, "OpenDataFile1", "Open &Data File...", {}, [this] { OpenDataFile1Click(); });
    file->addSeparator();
    RecentFiles = file->addMenu("Recent Fi&les");
    RecentFiles->setObjectName("RecentFiles1");
    actions_["RecentFiles1"] = RecentFiles->menuAction();
    file->addSeparator();
    AddItem(file, "Print1", "&Print...", QKeySequence("Ctrl+P"));
    AddItem(file, "Exit1", "E&xit", QKeySequence("Ctrl+Q"), [this] { Exit1Click(); });

    QMenu* edit = top("Edit2", "&Edit");
    AddItem(edit, "Settings1", "&Fill Buffer", {}, [this] { Settings1Click(); });
    AddItem(edit, "mclroff1", "Fill &Buffer From...", {}, [this] { mclroff1Click(); });
    AddItem(edit, "Cut1", "&Copy From Buffer", {}, [this] { CopySelection(RichEdit1); });
    AddItem(edit, "Copy1", "&Paste To Buffer", {}, [this] { PasteHex(RichEdit1); });
    edit->addSeparator();
    AddItem(edit, "FillDataBuffer1", "Fill &Data Buffer", {}, [this] { FillDataBuffer1Click(); });
    AddItem(edit, "FillDataBufferFrom1", "Fill Data B&uffer From...", {}, [this] { FillDataBufferFrom1Click(); });
    AddItem(edit, "CopyFromDataBuffer1", "C&opy From Data Buffer", {}, [this] { CopySelection(Data1); });
    AddItem(edit, "PasteToDataBuffer1", "P&aste To Data Buffer", {}, [this] { PasteHex(Data1); });
    connect(edit, &QMenu::aboutToShow, this, &MainWindow::Edit2Click);

    QMenu* buffer = top("Buffer1", "&Buffer");
    QMenu* active = buffer->addMenu("&Active Buffer");
    active->setObjectName("ActiveBuffer1");
    actions_["ActiveBuffer1"] = active->menuAction();
    for (int i = 1; i <= 5; ++i) {
        const QByteArray name = (QString("Buffer%1").arg(i) + "1").toUtf8();
        QAction* a = AddItem(active, name.constData(), QString("Buffer &%1    Ctrl+%1").arg(i).toUtf8().constData(),
                             {}, [this, i] { Buffer11Click(i - 1); });
        a->setCheckable(true);
        a->setChecked(i == 1);
    }
    AddItem(buffer, "Compare1", "&Compare", {}, [this] { Compare1Click(); });

    QMenu* settings = top("Settings2", "&Settings");
    QMenu* device = settings->addMenu("&Device");
    device->setObjectName("Device1");
    actions_["Device1"] = device->menuAction();
    for (const TDeviceGroup& group : DeviceGroups()) {
        QMenu* sub = device->addMenu(QString::fromUtf8(group.Caption));
        sub->setObjectName(group.MenuItem);
        actions_[group.MenuItem] = sub->menuAction();
        QMenu* more = nullptr;
        for (const TCatalogueEntry& e : Catalogue()) {
            if (e.Group != group.Number || !e.InMore) continue;
            if (!more) {
                more = sub->addMenu(Q(LangText(127)));
                more->setObjectName("More1");
                MoreMenu = more;
                actions_["More1"] = more->menuAction();
            }
        }
        auto addDevice = [this](QMenu* m, int number, const std::string& name, const std::string& item,
                                bool enabled) {
            QAction* a = m->addAction(Q(name));
            a->setObjectName(Q(item));
            a->setCheckable(true);
            a->setEnabled(enabled);
            if (enabled) connect(a, &QAction::triggered, this, [this, number] { DeviceItemClick(number); });
            deviceActions_[number] = a;
        };
        // Items in number order: devices and disabled items of the group.
        std::map<int, std::function<void()>> items;
        for (const TCatalogueEntry& e : Catalogue())
            if (e.Group == group.Number)
                items[e.Number] = [&, e] { addDevice(e.InMore ? more : sub, e.Number, e.Device.Name, e.MenuItem, true); };
        for (const TDisabledItem& d : DisabledDeviceItems())
            if (d.Group == group.Number)
                items[d.Number] = [&, d] {
                    addDevice(sub, d.Number, d.Caption, std::string("Disabled") + std::to_string(d.Number), false);
                };
        for (auto& [number, add] : items) add();
    }
    RecentDevices = settings->addMenu("&Recent Devices");
    RecentDevices->setObjectName("R1");
    actions_["R1"] = RecentDevices->menuAction();
    AddItem(settings, "Programmer1", "&Hardware", QKeySequence("F3"), [this] { Programmer1Click(); });
    AddItem(settings, "HardwareCheck1", "Hardware &Check", {},
            [this] { HardwareCheck1Click(this, ProgrammerSetup.Kind, ProgrammerSetup.Port); });
    AddItem(settings, "Options1", "&Options", {}, [this] { Options1Click(); });
    QAction* smart = AddItem(settings, "Smartcard1", "&Smartcard (Phoenix)", {}, [this] { Smartcard1Click(); });
    smart->setCheckable(true);
    settings->addSeparator();
    AddItem(settings, "Clearsettings1", "Cl&ear Settings", {},
            [this] { Clearsettings1Click([this] { return KeepOrSaveBuffers(TBufferLoss::Restart); }); });

    QMenu* command = top("Command1", "&Command");
    AddItem(command, "Read1", "&Read All", QKeySequence("F8"), [this] { Read1Click(); });
    AddItem(command, "Write1", "&Program All", QKeySequence("F5"), [this] { Write1Click(); });
    command->addSeparator();
    AddItem(command, "WriteConfig1", "Pro&gram Config", QKeySequence("F4"), [this] { WriteConfig1Click(); })
        ->setEnabled(false);
    command->addSeparator();
    AddItem(command, "EraseAll1", "&Erase All", {}, [this] { EraseAll1Click(); });
    AddItem(command, "BlankCheck1", "&Blank Check", {}, [this] { BlankCheck1Click(); });
    AddItem(command, "Verify1", "&Verify", QKeySequence("F6"), [this] { Verify1Click(); });
    command->addSeparator();
    AddItem(command, "Wizard1", "Smartcard &Wizard", {}, [this] { Wizard1Click(); });

    QMenu* tools = top("Tools1", "&Tools");
    AddItem(tools, "CrdUpload1", "&CRD Upload", {}, [this] { CrdUpload1Click(); });

    QMenu* view = top("View1", "&View");
    auto* views = new QActionGroup(this);
    QAction* asmView = AddItem(view, "Assembler1", "&Assembler");
    QAction* hexView = AddItem(view, "HexView1", "&Hex View", {}, [] {});
    for (QAction* a : {asmView, hexView}) {
        a->setCheckable(true);
        views->addAction(a);
    }
    hexView->setChecked(true);
    view->addSeparator();
    AddItem(view, "DevicePosition1", "&Device Position", {}, [this] { ApplyDevicePosition(); })->setCheckable(true);
    AddItem(view, "DeviceInformation1", "Device &Information", {}, [this] { DeviceInformation1Click(); });
    view->addSeparator();
    AddItem(view, "Refresh1", "&Refresh", {}, [this] { Refresh1Click(); });

    QMenu* help = top("Help1", "&Help");
    AddItem(help, "Contents2", "&Contents", QKeySequence("F1"), [this] { Contents2Click(); });
    help->addSeparator();
    AddItem(help, "About1", "&About...", {}, [this] { About1Click(); });
}

void MainWindow::BuildToolBar()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(20, 20));
    ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, ToolBar1);

    auto button = [this](const char* name, const char* hint, QIcon icon, const QString& action) {
        auto* b = new QToolButton(ToolBar1);
        b->setObjectName(name);
        b->setIcon(icon);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        b->setFixedSize(28, 26);
        ToolBar1->addWidget(b);
        if (QAction* a = Action(action)) {
            connect(b, &QToolButton::clicked, a, &QAction::trigger);
            b->setEnabled(a->isEnabled());
            connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
        }
        return b;
    };
    auto glyph = [&](const char* name, const char* hint, const QString& letter, const QColor& colour,
                     const QString& action) {
        QToolButton* b = button(name, hint, QIcon(), action);
        glyphsOwed_.push_back([b, letter, colour] { b->setIcon(Glyph(letter, colour)); });
        return b;
    };
    // The style's open and save pictures are read from image files: also
    // owed until the window is first shown.
    auto styleIcon = [&](const char* name, const char* hint, QStyle::StandardPixmap picture, const QString& action) {
        QToolButton* b = button(name, hint, QIcon(), action);
        glyphsOwed_.push_back([this, b, picture] { b->setIcon(style()->standardIcon(picture)); });
        return b;
    };
    ToolButton1 = styleIcon("ToolButton1", "Open File...", QStyle::SP_DialogOpenButton, "Open1");
    PopupMenu4 = new QMenu(ToolButton1);
    PopupMenu4->setObjectName("PopupMenu4");
    ToolButton1->setMenu(PopupMenu4);
    ToolButton1->setPopupMode(QToolButton::MenuButtonPopup);
    ToolButton1->setFixedSize(40, 26);
    styleIcon("ToolButton2", "Save File As...", QStyle::SP_DialogSaveButton, "SaveAs1");
    ToolBar1->addSeparator();
    glyph("ToolButton4", "Hardware", "H", QColor(70, 100, 160), "Programmer1");
    glyph("ToolButton5", "Options", "O", QColor(110, 110, 110), "Options1");
    ToolBar1->addSeparator();
    glyph("ToolButton7", "Read All", "R", QColor(40, 140, 60), "Read1");
    glyph("ToolButton8", "Program All", "P", QColor(190, 50, 40), "Write1");
    glyph("ToolButton9", "Erase All", "E", QColor(200, 120, 20), "EraseAll1");
    glyph("ToolButton10", "Verify", "V", QColor(30, 120, 170), "Verify1");
    ToolBar1->addSeparator();
    glyph("ToolButton18", "Smartcard Wizard", "W", QColor(130, 80, 150), "Wizard1");
    ToolBar1->addSeparator();
    glyph("ToolButton12", "Assembler View", "A", QColor(90, 90, 90), "Assembler1");
    QToolButton* hex = glyph("ToolButton13", "Hex View", "#", QColor(90, 90, 90), "HexView1");
    hex->setCheckable(true);
    hex->setChecked(true);
    ToolBar1->addSeparator();
    ComboBox4 = new QComboBox(ToolBar1);
    ComboBox4->setObjectName("ComboBox4");
    ComboBox4->setToolTip("Current selected device");
    ComboBox4->setFixedWidth(120);
    ComboBox4->setMaxVisibleItems(24);
    ToolBar1->addWidget(ComboBox4);
    connect(ComboBox4, &QComboBox::activated, this, &MainWindow::ComboBox4Change);
    ToolBar1->addSeparator();
    glyph("ToolButton15", "Help", "?", QColor(40, 90, 160), "Contents2");
}

void MainWindow::BuildViews()
{
    auto* central = new QWidget(this);
    central->setObjectName("Central");
    setCentralWidget(central);

    GroupBox2 = new QGroupBox(" Address - Program Code ", central);
    GroupBox2->setObjectName("GroupBox2");
    QFont mono("Courier New");
    mono.setStyleHint(QFont::TypeWriter);
    mono.setPixelSize(13);
    mono.setBold(true);
    auto view = [&](const char* name) {
        auto* v = new TzqEditWidget(GroupBox2);
        v->setObjectName(name);
        v->setFont(mono);
        SetUpView(v);
        return v;
    };
    RichEdit1 = view("RichEdit1");
    Label1 = new QLabel("Address - Eeprom Data", GroupBox2);
    Label1->setObjectName("Label1");
    Data1 = view("Data1");
    // Code view: split text, no horizontal scrolling, the highlighted run
    // prepared (column 6, line 10, 3 long, blue on silver) and off.
    RichEdit1->Editor().SetHighlightRun(false, 6, 10, 3, clBlue, clSilver);
    Data1->Editor().SetHighlightRun(false, 0, 0, 0, 0, 0);

    TabControl1 = new QTabBar(central);
    TabControl1->setObjectName("TabControl1");
    TabControl1->setShape(QTabBar::RoundedSouth);
    for (int i = 1; i <= 5; ++i) TabControl1->addTab(QString("Buffer %1").arg(i));
    connect(TabControl1, &QTabBar::currentChanged, this, &MainWindow::TabControl1Change);
    PopupMenu1 = new QMenu(RichEdit1);
    PopupMenu1->setObjectName("PopupMenu1");
    PopupMenu2 = new QMenu(Data1);
    PopupMenu2->setObjectName("PopupMenu2");
    for (auto [menu, view, names] :
         {std::tuple{PopupMenu1, RichEdit1, std::array<const char*, 5>{"FillBuffer1", "EditByte1", "FillBufferFrom1",
                                                                       "Copy2", "Paste2"}},
          std::tuple{PopupMenu2, Data1, std::array<const char*, 5>{"FillBuffer2", "EditByte2", "FillDataBufferFrom2",
                                                                   "Copy3", "Paste3"}}}) {
        TzqEditWidget* target = view;
        const bool code = menu == PopupMenu1;
        AddItem(menu, names[0], "&Edit Location", {}, [this, code] { code ? EditByte1Click() : EditByte2Click(); });
        AddItem(menu, names[1], "&Fill Buffer", {}, [this, code] { code ? Settings1Click() : FillDataBuffer1Click(); });
        AddItem(menu, names[2], code ? "Fill &Buffer From..." : "Fill Data B&uffer From...", {},
                [this, code] { code ? mclroff1Click() : FillDataBufferFrom1Click(); });
        menu->addSeparator();
        AddItem(menu, names[3], "&Copy", {}, [this, target] { CopySelection(target); });
        AddItem(menu, names[4], "&Paste", {}, [this, target] { PasteHex(target); });
        target->SetPopupMenu(menu);
        connect(menu, &QMenu::aboutToShow, this, [this, target, names] {
            Action(names[3])->setEnabled(target->Editor().HasSelection());
            Action(names[4])->setEnabled(ClipboardHasText());
        });
    }
    qApp->installEventFilter(this);
}

void MainWindow::SetUpView(TzqEditWidget* v)
{
    TzqCustomEdit& e = v->Editor();
    // No caret past the end of a line (Left and Right wrap at the line ends),
    // no text dragging, no scroll hint; dropped files follow the settings.
    e.SetOptions(zqeoAutoIndent | zqeoTabsToSpaces | zqeoSmartTabs);
    e.Gutter().SetWidth(0);
    e.SetInsertMode(false);
    e.SetScrollBars(TzqScrollStyle::ssVertical);
    e.Keystrokes().LoadHexViewBindings();
    e.SetMaxUndo(10);
    e.SetSplitText(true);
    e.SetSplitColor(clBlue);
    e.SetCharColor(clGreen);
    e.OnKeyPress = [this, v](char& key) { ViewKeyPress(v, key); };
    connect(v, &TzqEditWidget::clicked, this, [this, v] { RecordClick(v); });
    connect(v, &TzqEditWidget::doubleClicked, this, [this, v] { EditLocation(v == RichEdit1); });
    connect(v, &TzqEditWidget::filesDropped, this, [this, v](QPoint, const QStringList& files) {
        if (!KeepOrSaveBuffers(v == RichEdit1 ? TBufferLoss::OpenFile : TBufferLoss::OpenDataFile)) return;
        std::vector<std::string> paths;
        for (const QString& f : files) paths.push_back(S(f));
        if (v == RichEdit1)
            Files().DropOnCode(paths, Options.CodeType);
        else
            Files().DropOnData(paths, Options.DataType);
        RebuildRecentFiles();
    });
}

void MainWindow::PlaceCodeView(bool withData)
{
    const int areaHeight = 452 - ToolBar1->sizeHint().height() - statusBar()->sizeHint().height();
    const int tabHeight = TabControl1->sizeHint().height();
    const int pageHeight = areaHeight - tabHeight;
    GroupBox2->setGeometry(2, 0, 476, pageHeight - 2);
    GroupBox1->setGeometry(480, 0, 144, pageHeight - 2);
    TabControl1->setGeometry(2, pageHeight, 622, tabHeight);
    // The views keep their designed proportions inside the frame.
    constexpr int kTop = 20;   // below the frame's title
    const int inner = pageHeight - 2 - kTop - 4;
    const int code = withData ? inner * kCodeHeightWithData / kCodeHeightAlone : inner;
    RichEdit1->setGeometry(6, kTop, 464, code);
    Label1->setGeometry(8, kTop + code + 3, 300, 16);
    Data1->setGeometry(6, kTop + code + 20, 464, inner - code - 20);
    Label1->setVisible(withData);
    Data1->setVisible(withData);
}

void MainWindow::BuildPanel()
{
    GroupBox1 = new QGroupBox(Q(LangText(156)), centralWidget());
    GroupBox1->setObjectName("GroupBox1");
    auto label = [this](const char* name, const std::string& text, int y) {
        auto* l = new QLabel(Q(text), GroupBox1);
        l->setObjectName(name);
        l->setGeometry(6, y, 132, 16);
        return l;
    };
    auto combo = [this](const char* name, int y) {
        auto* c = new QComboBox(GroupBox1);
        c->setObjectName(name);
        c->setGeometry(6, y, 132, 20);
        return c;
    };
    // Everything starts below the frame's title.
    Label3 = label("Label3", LangText(157), 20);
    ComboBox1 = combo("ComboBox1", 36);
    Label6 = label("Label6", LangText(158), 58);
    ComboBox2 = combo("ComboBox2", 74);
    Label7 = label("Label7", LangText(159), 96);
    ComboBox3 = combo("ComboBox3", 112);
    Label5 = label("Label5", LangText(160), 96);
    for (int k = 0; k < 7; ++k) {
        auto* box = new QCheckBox(GroupBox1);
        box->setObjectName(QString("CheckBox%1").arg(k + 1));
        box->setGeometry(8, 113 + k * 19, 130, 18);
        CheckBoxes[size_t(k)] = box;
        connect(box, &QCheckBox::clicked, this, [this, k](bool on) {
            Panel.ClickBox(k, on);
            SyncPanel();
        });
    }
    Label4 = label("Label4", LangText(162), 247);
    Edit3 = new QLineEdit("0000", GroupBox1);
    Edit3->setObjectName("Edit3");
    Edit3->setGeometry(6, 263, 60, 20);
    Edit3->setMaxLength(4);
    Edit3->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9A-Fa-f]{0,4}"), Edit3));
    Label2 = label("Label2", LangText(161), 285);
    Edit1 = new QLineEdit("0000", GroupBox1);
    Edit1->setObjectName("Edit1");
    Edit1->setGeometry(6, 301, 60, 20);
    Edit1->setReadOnly(true);
    Label8 = label("Label8", "", 324);

    connect(ComboBox1, &QComboBox::activated, this, [this](int i) {
        Panel.ChooseOsc(i);
        SyncPanel();
    });
    connect(ComboBox2, &QComboBox::activated, this, [this](int i) {
        Panel.ChooseCp(i);
        SyncPanel();
    });
    connect(Edit3, &QLineEdit::textEdited, this, [this](const QString& text) {
        Panel.TypeId(S(text.toUpper()));
        SyncPanel();
    });
    // The ID field's own pop-up menu: paste (within its four characters, as
    // its Ctrl+V does) and the checksum taken as the ID.
    PopupMenu3 = new QMenu(Edit3);
    PopupMenu3->setObjectName("PopupMenu3");
    AddItem(PopupMenu3, "Paste1", "&Paste", QKeySequence("Ctrl+V"), [this] { Paste1Click(); });
    AddItem(PopupMenu3, "UseChecksum1", "&Use Checksum", {}, [this] { UseChecksum1Click(); });
    Edit3->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Edit3, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        Action("Paste1")->setEnabled(ClipboardHasText());
        PopupMenu3->popup(Edit3->mapToGlobal(at));
    });
    PlaceCodeView(false);
}

void MainWindow::SyncPanel()
{
    const QSignalBlocker b1(ComboBox1), b2(ComboBox2), b3(ComboBox3), b4(Edit3);
    auto list = [](QComboBox* combo, const TPanelList& model) {
        QStringList items;
        for (const std::string& s : model.Items) items << QString::fromStdString(s);
        QStringList now;
        for (int i = 0; i < combo->count(); ++i) now << combo->itemText(i);
        if (now != items) {
            combo->clear();
            combo->addItems(items);
        }
        combo->setCurrentIndex(model.Index);
        combo->setVisible(model.Visible);
        combo->setEnabled(model.Enabled);
    };
    list(ComboBox1, Panel.Osc);
    list(ComboBox2, Panel.Cp);
    list(ComboBox3, Panel.BrownOut);
    SetVisibleText(Label3, Panel.OscCaption, LangText(157));
    SetVisibleText(Label6, Panel.CpCaption, LangText(158));
    SetVisibleText(Label7, Panel.BrownOutCaption, LangText(159));
    SetVisibleText(Label5, Panel.FusesCaption, LangText(160));
    SetVisibleText(Label4, Panel.IdCaption, LangText(162));
    for (int k = 0; k < 7; ++k) {
        const TPanelBox& m = Panel.Boxes[size_t(k)];
        QCheckBox* box = CheckBoxes[size_t(k)];
        const QSignalBlocker block(box);
        box->setText(Q(m.Caption));
        box->setChecked(m.Checked);
        box->setVisible(m.Visible);
        box->setEnabled(m.Enabled);
        box->setToolTip(m.ShowHint ? Q(m.Hint) : QString());
    }
    if (Edit3->text() != Q(Panel.IdText)) Edit3->setText(Q(Panel.IdText));
    Edit3->setVisible(Panel.IdVisible);
    Edit3->setEnabled(Panel.IdEnabled);
    Edit1->setText(Q(Panel.ChecksumText));
    Label8->setText(Q(Panel.ConfigLabel.Text));
    Label8->setVisible(Panel.ConfigLabel.Visible);
}

// ---- start-up -----------------------------------------------------------------

void MainWindow::FormCreate()
{
    // The secondary windows.
    Progress = new ProgressWindow(this);
    ProgressForm = Progress;
    progress_ = std::make_unique<ProgressWindowAdapter>(*Progress);
    commands_ = std::make_unique<DeviceCommands>(CurrentDevice, Buffers, commandOptions_, commandProgrammer_, *this,
                                                 *progress_);
    Hardware = new HardwareDialog(this);
    Hardware->Probe = [this](const std::string& name) { return ProbePort ? ProbePort(name) : PortProbe(false); };
    About = new AboutBox(this);
    ValueEntry = new ValueDialog(this);
    PositionWindow = new DevicePositionWindow(this);
    PositionWindow->OnUserClose = [this] {
        if (Action("DevicePosition1")->isChecked()) DevicePosition1Click();
    };
    BuildCompare();

    Start();
    if (Hidden) FormActivate();
}

void MainWindow::SetSmartcard(bool on) { Action("Smartcard1")->setChecked(on); }

void MainWindow::LanguageChosen(Settings& settings)
{
    ApplyLanguage(this, Options.Language);
    if (MoreMenu) MoreMenu->setTitle(Q(LangText(127)));
    About->ApplyTexts();
    InstallHintFont(font());

    // Device position window: placed by the first paint.
    PlacementPending = true;
    if (settings.Boolean("ShowDevPos")) DevicePosition1Click();

    // Device list.
    ComboBox4->clear();
    for (const std::string& line : DeviceList.Lines()) ComboBox4->addItem(Q(line));
    DeviceComboIndex = std::max(0, DeviceList.IndexOfNumber(ProgrammerSetup.Device));
    ComboBox4->setCurrentIndex(DeviceComboIndex);
    // The options dialog holds the shortcut lists from the stored lines; a
    // run without the window takes no keys and builds it only if asked.
    if (!CommandLine.Hidden()) EnsureOptionsDialog();
}

void MainWindow::FirstStartDialog()
{
    platform::showInformation(LangText(85));
    Hardware->SetCancellable(false);
    AskWindowButtons(Hardware, {});   // no close box, no system menu
    firstStart_ = true;
    Programmer1Click();
    firstStart_ = false;
    Hardware->SetCancellable(true);
    AskWindowButtons(Hardware, {.close = true, .systemMenu = true});
}

void MainWindow::Started()
{
    ShowProgrammerStatus();
    RebuildRecentFiles();
    ApplyDragDrop();
}

void MainWindow::ApplyDragDrop()
{
    for (TzqEditWidget* v : {RichEdit1, Data1}) {
        TzqCustomEdit& e = v->Editor();
        e.SetOptions(Options.DragDrop ? (e.Options() | zqeoDropFiles) : (e.Options() & ~zqeoDropFiles));
    }
}

void MainWindow::FormActivate()
{
    if (!Hidden) ShowProgrammerStatus();
    // Each pending action's flag is cleared before it runs, so an activation
    // inside the running action cannot start it again.
    RunPending(CmdProgram, Say(kRunActionProgram), [this] { Write1Click(); });
    RunPending(CmdVerify, Say(kRunActionVerify), [this] { Verify1Click(); });
    RunPending(CmdRead, Say(kRunActionRead), [this] { Read1Click(); });
    RunPendingSave();
    if (!Hidden) {
        Panel.CreateConfig();
        ShowConfig(Buffers.ConfigBuffer(Buffers.ActiveBuffer)[size_t(CurrentDevice.ConfigIndex)]);
    } else {
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }
}

bool MainWindow::event(QEvent* e)
{
    if (e->type() == QEvent::Show) {
        if (codeViewOwed_) ShowCodeBuffer();
        if (dataViewOwed_) ShowDataBuffer();
        for (const auto& draw : glyphsOwed_) draw();
        glyphsOwed_.clear();
        // The window opens with the keyboard in the code view, its caret
        // shown (the first control of the focus chain is a tool bar button).
        if (!focusWidget()) RichEdit1->setFocus(Qt::OtherFocusReason);
    }
    // A window never shown is never activated (FormCreate runs its one
    // activation); a platform without a window manager may still pass it on
    // when a secondary window such as the progress window closes.
    if (e->type() == QEvent::WindowActivate && !Hidden) FormActivate();
    return QMainWindow::event(e);
}

void MainWindow::paintEvent(QPaintEvent* e)
{
    QMainWindow::paintEvent(e);
    if (!PlacementPending) return;
    PlacementPending = false;
    PositionWindow->move(frameGeometry().right() + 11, frameGeometry().top());
    if (Action("DevicePosition1")->isChecked()) PositionWindow->show();
}

void MainWindow::closeEvent(QCloseEvent* e)
{
    // Nothing to store: every setting was stored when it changed.
    if (commandDepth_ > 0) {
        // A device command runs: it is cancelled, and once it has stopped its
        // worker and closed the port the window closes (RunCommand).
        if (CompareStepForm) CompareStepForm->RequestStop();
        e->ignore();
        CloseRequested = true;
        Progress->Button1->click();   // as the user's Cancel: the window says it is stopping
        return;
    }
    // The user's close (the close box, Alt+F4, Exit) asks before buffers
    // with unsaved changes go; the program's own end does not.
    if (!quitting_ && !KeepOrSaveBuffers(TBufferLoss::Close)) {
        e->ignore();
        return;
    }
    if (CompareStepForm) CompareStepForm->RequestStop();   // a compare waiting for Next ends
    QMainWindow::closeEvent(e);
    if (e->isAccepted()) Quit();
}

bool MainWindow::KeepOrSaveBuffers(TBufferLoss loss)
{
    if (Hidden) return true;
    const std::vector<int> sets = UnsavedBuffers(loss);
    if (sets.empty()) return true;
    switch (platform::askSaveDiscardCancel(UnsavedBuffersQuestion(sets, loss), UnsavedBuffersButtons())) {
    case platform::MessageAnswer::Discard: return true;
    case platform::MessageAnswer::Save: break;
    default: return false;
    }
    // Each in turn, shown while its file is chosen.  A save cancelled or
    // failed, or one that left changes behind (a binary file holds the code
    // alone), takes nothing: a closing window stays on that buffer, any
    // other command goes back to the buffer it was asked in.
    const int active = Buffers.ActiveBuffer;
    bool saved = true;
    for (int set : sets) {
        TabControl1Change(set);
        const std::vector<int> left = SaveAs1Click() ? UnsavedBuffers(loss) : sets;
        saved = std::ranges::find(left, set) == left.end();
        if (!saved) break;
    }
    if (loss != TBufferLoss::Close) TabControl1Change(active);
    return saved;
}

void MainWindow::Exit1Click() { close(); }

// ---- device selection ------------------------------------------------------------

void MainWindow::DeviceCleared(int number)
{
    RichEdit1->SetText("");
    Data1->SetText("");
    for (auto& [n, a] : deviceActions_) a->setChecked(false);
    if (QAction* a = DeviceAction(number)) a->setChecked(true);
}

void MainWindow::DeviceSet()
{
    SyncPanel();
    Action("WriteConfig1")->setEnabled(Panel.ProgramConfigEnabled);
    const bool data = CurrentDevice.DataSize > 0;
    PlaceCodeView(data);
    for (const char* item :
         {"CopyFromDataBuffer1", "PasteToDataBuffer1", "FillDataBuffer1", "FillDataBufferFrom1", "OpenDataFile1"})
        Action(item)->setEnabled(data);
    if (data) ShowDataBuffer();
    Action("EraseAll1")->setEnabled(CurrentDevice.Erasable);
    ShowCodeBuffer();
    DeviceComboIndex = DeviceList.IndexOfName(CurrentDevice.Name);
    ComboBox4->setCurrentIndex(DeviceComboIndex);
    ShowDevice();
    SetStatus(2, DeviceStatusText(CurrentDevice, ProgrammerSetup.Device));
    // What the last command left there spoke of the device and buffers gone.
    SetStatus(0, "");
}

void MainWindow::RecentDevicesChanged()
{
    RecentDevices->clear();
    for (const std::string& caption : RecentDeviceCaptions()) {
        QAction* a = RecentDevices->addAction(Q(caption));
        a->setObjectName("Device_NAAM");
        connect(a, &QAction::triggered, this, [this, a] { RecentDeviceClick(a); });
    }
}

bool MainWindow::ComboBox4Change(int index)
{
    const TDeviceChoice choice = ChooseDeviceLine(DeviceList, index, DeviceComboIndex);
    if (choice.Device != 0 && !KeepOrSaveBuffers(TBufferLoss::Device)) {
        ComboBox4->setCurrentIndex(DeviceComboIndex);
        return false;
    }
    DeviceComboIndex = choice.ListIndex;
    ComboBox4->setCurrentIndex(DeviceComboIndex);
    if (choice.Device != 0) DispatchCommand(choice.Device);
    return true;
}

void MainWindow::DeviceItemClick(int number)
{
    if (KeepOrSaveBuffers(TBufferLoss::Device)) {
        DispatchCommand(number);
    } else if (QAction* item = DeviceAction(number)) {
        item->setChecked(number == ProgrammerSetup.Device);   // the click toggled it
    }
}

void MainWindow::RecentDeviceClick(QAction* item)
{
    const int index = DeviceList.IndexOfName(RecentDeviceName(S(item->text())));
    if (index < 0) return;
    ComboBox4->setCurrentIndex(index);
    ComboBox4Change(index);
}

// ---- programmer ----------------------------------------------------------------

void MainWindow::Programmer1Click()
{
    HardwareDialog& d = *Hardware;
    d.ComboBox1->setCurrentIndex(ProgrammerSetup.Kind >= 0 && ProgrammerSetup.Kind <= 10 ? ProgrammerSetup.Kind : -1);
    const std::array<bool, 6> inverts{InvertDataOut, InvertDataIn, InvertSCK, InvertMCLR, InvertVCC, InvertVPP};
    for (size_t i = 0; i < 6; ++i) d.Inverts[i]->setChecked(inverts[i]);
    (Api ? d.WindowsApi : d.DirectIo)->setChecked(true);
    d.TrackBar1->setValue(IODelay);
    d.TrackBar1Change(d.TrackBar1->value());
    d.ProbePorts(ProgrammerSetup.Kind, true, ProgrammerSetup.Port);
    if (firstStart_) {
        // Nothing stored yet: the interface that works for this user and
        // port (direct I/O needs root and a UART at the table's address).
        const std::string port = PortName(ProgrammerSetup.Kind, d.CheckedPort());
        const bool direct = !port.empty() && DirectIoWorks && DirectIoWorks(port);
        (direct ? d.DirectIo : d.WindowsApi)->setChecked(true);
    }

    if (ExecDialog(d) == QDialog::Accepted) {
        ProgrammerSetup.Kind = ValidProgrammerType(d.ComboBox1->currentIndex());
        ProgrammerType = ProgrammerSetup.Kind;
        ProgrammerSetup.Port = PortName(ProgrammerSetup.Kind, d.CheckedPort());
        Api = d.WindowsApi->isChecked();
        bool* vars[6] = {&InvertDataOut, &InvertDataIn, &InvertSCK, &InvertMCLR, &InvertVCC, &InvertVPP};
        for (size_t i = 0; i < 6; ++i) *vars[i] = d.Inverts[i]->isChecked();
        IODelay = d.TrackBar1->value();
        DerivePortBase(ProgrammerSetup.Kind, ProgrammerSetup.Port);
        Settings s;
        s.WriteInteger("Programmer", ProgrammerSetup.Kind);
        s.WriteBool("Api", Api);
        s.WriteBool("InvertDataOut", InvertDataOut);
        s.WriteBool("InvertDataIn", InvertDataIn);
        s.WriteBool("InvertSCK", InvertSCK);
        s.WriteBool("InvertMCLR", InvertMCLR);
        s.WriteBool("InvertVCC", InvertVCC);
        s.WriteBool("InvertVPP", InvertVPP);
        s.WriteInteger("IODelay", IODelay);
        s.WriteString("Port", ProgrammerSetup.Port);
        ShowProgrammerStatus();
        ProgrammerType = ProgrammerSetup.Kind;
        ShowDevice();
    }
    // The lines rest on the port chosen, after OK or Cancel (once: the port
    // is opened for it, and a JDM with supply control waits half a second).
    PutLinesAtRest(ProgrammerSetup.Port);
}

// ---- device position, information, about, help -----------------------------------

void MainWindow::ShowDevice()
{
    PositionWindow->ShowPosition(ProgrammerSetup.Kind, DeviceKindCode(CurrentDevice.Family), CurrentDevice.Variant,
                                 CurrentDevice.PinCount, CurrentDevice.ParallelAlgorithm);
    PositionWindow->GroupBox1->setTitle(" " + Q(ProgrammerStatusText(ProgrammerSetup.Kind, ProgrammerSetup.Port)) + " ");
    PositionWindow->Label1->setText(Q(LangText(71) + CurrentDevice.Name));
    PositionWindow->setWindowTitle(Q(LangText(286)));
}

void MainWindow::DevicePosition1Click()
{
    QAction* item = Action("DevicePosition1");
    item->setChecked(!item->isChecked());
    ApplyDevicePosition();
}

void MainWindow::ApplyDevicePosition()
{
    QAction* item = Action("DevicePosition1");
    if (item->isChecked()) {
        if (!PlacementPending) PositionWindow->show();
    } else {
        PositionWindow->hide();
    }
    Settings().WriteBool("ShowDevPos", item->isChecked());
}

void MainWindow::DeviceInformation1Click() { platform::showInformation(DeviceInformationText(CurrentDevice)); }

std::string MainWindow::GuidePath() const
{
    return GuideFile(ProgramFolder);
}

void MainWindow::About1Click()
{
    About->ApplyTexts();
    About->SetGuide(GuidePath());
    ExecDialog(*About);
}

void MainWindow::Contents2Click() { OpenGuide(GuidePath()); }

void MainWindow::Smartcard1Click()
{
    // The menu item has toggled its own check mark; store it.
    Settings().WriteBool("Smart", Action("Smartcard1")->isChecked());
}

void MainWindow::Refresh1Click()
{
    ShowCodeBuffer();
    if (CurrentDevice.DataSize > 0) ShowDataBuffer();
    ShowConfig(Buffers.ConfigBuffer(Buffers.ActiveBuffer)[size_t(CurrentDevice.ConfigIndex)]);
}

// ---- device commands -----------------------------------------------------------

bool MainWindow::RunCommand(bool (DeviceCommands::*command)())
{
    ++commandDepth_;
    const bool ok = (Commands().*command)();
    if (--commandDepth_ == 0 && CloseRequested) {
        CloseRequested = false;
        close();
    }
    return ok;
}

DeviceCommands& MainWindow::Commands()
{
    commandOptions_.Progging = Options.Progging;
    commandOptions_.Erasing = Options.Erasing;
    commandOptions_.Verify = Options.Verify;
    commandOptions_.VerDurProg = Options.VerDurProg;
    commandOptions_.Warning = Options.Warning;
    commandOptions_.EnableMCLR = Options.EnableMCLR;
    commandOptions_.ByteWrite = Options.ByteWrite;
    commandOptions_.Smartcard = Action("Smartcard1")->isChecked();
    commandOptions_.Card = {Options.SmartPort, Options.Freq, Options.SmartMouse};
    commandOptions_.CmdQuit = CmdQuit;
    commandOptions_.CmdAction = CmdAction;
    commandProgrammer_.Kind = ProgrammerSetup.Kind;
    commandProgrammer_.Port = ProgrammerSetup.Port;
    return *commands_;
}

// What the command did, not the Cancel flag: an Esc that lands once the
// worker has done stops nothing.
bool MainWindow::ActionCancelled() const { return commands_ && commands_->LastCommandCancelled(); }

bool MainWindow::Read1Click()
{
    // Words the device gave in place of the active set's: the set no longer
    // holds the file it was loaded from, and a save over that file loses
    // nothing of it that the set would keep.
    const int set = Buffers.ActiveBuffer;
    const auto words = [this, set] {
        const TBufferRegions r = Buffers.Regions(set);
        std::vector<uint16_t> all(r.Code.begin(), r.Code.end());
        all.insert(all.end(), r.Data.begin(), r.Data.end());
        all.insert(all.end(), r.Config.begin(), r.Config.end());
        return all;
    };
    const std::vector<uint16_t> before = words();
    const bool ok = RunCommand(&DeviceCommands::ReadAll);
    if (words() != before) Files().ForgetLeftOut(set);
    return ok;
}
bool MainWindow::Write1Click() { return RunCommand(&DeviceCommands::ProgramAll); }
bool MainWindow::WriteConfig1Click() { return RunCommand(&DeviceCommands::ProgramConfig); }
bool MainWindow::EraseAll1Click() { return RunCommand(&DeviceCommands::EraseAll); }
bool MainWindow::BlankCheck1Click() { return RunCommand(&DeviceCommands::BlankCheck); }
bool MainWindow::Verify1Click() { return RunCommand(&DeviceCommands::Verify); }

// ---- views, status, host -----------------------------------------------------------

std::string MainWindow::StatusText(int panel) const
{
    return panel >= 0 && panel < 3 ? S(StatusPanels[size_t(panel)]->text()) : "";
}

void MainWindow::SetStatus(int panel, const std::string& text)
{
    if (panel < 0 || panel > 2) return;
    if (panel == 0) bufferNote_.Clear();
    StatusPanels[size_t(panel)]->setText(Q(text));
    StatusPanels[size_t(panel)]->repaint();
}

void MainWindow::ShowProgrammerStatus()
{
    QLabel* panel = StatusPanels[1];
    const std::string text = ProgrammerStatusText(ProgrammerSetup.Kind, ProgrammerSetup.Port);
    const QFontMetrics metrics(panel->font());
    const int room = panel->contentsRect().width() - panel->indent() - 2 * panel->margin();
    SetStatus(1, FitPortStatus(text, ProgrammerSetup.Port,
                               [&](const std::string& t) { return metrics.horizontalAdvance(Q(t)) <= room; }));
    panel->setToolTip(Q(text));
}

QAction* MainWindow::Action(const QString& objectName) const
{
    auto it = actions_.find(objectName);
    return it == actions_.end() ? nullptr : it->second;
}

QAction* MainWindow::DeviceAction(int number) const
{
    auto it = deviceActions_.find(number);
    return it == deviceActions_.end() ? nullptr : it->second;
}

void MainWindow::UpdateForm(const std::string& fileName)
{
    const QString caption = Q(MainCaption(fileName));
    setWindowTitle(caption);
    QApplication::setApplicationDisplayName(QString());
    FollowBufferNote();
}

void MainWindow::SetBufferStatusText(const std::string& text)
{
    SetStatus(0, text);
    bufferNote_.Take(NoteSubject());
}

TBufferNote::Subject MainWindow::NoteSubject()
{
    const int set = Buffers.ActiveBuffer;
    return {set, Buffers.BufferFileName[size_t(set)],
            Buffers.CodeBuffer(set).first(size_t(std::max(CurrentDevice.CodeSize, 0))),
            Buffers.DataBuffer(set).first(size_t(std::max(CurrentDevice.DataSize, 0)))};
}

void MainWindow::FollowBufferNote()
{
    if (bufferNote_.Active() && !bufferNote_.Holds(NoteSubject())) SetStatus(0, "");
}

void MainWindow::SetMainEnabled(bool enabled)
{
    // The control with the focus loses it while the window takes no input
    // and has it back afterwards, after every command, however it ended.
    if (!enabled) heldFocus_.Hold(this);
    menuBar()->setEnabled(enabled);
    ToolBar1->setEnabled(enabled);
    centralWidget()->setEnabled(enabled);
    if (enabled) heldFocus_.GiveBack();
}

void MainWindow::SetBusyCursor(bool busy)
{
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++busyCursors_;
    } else if (busyCursors_ > 0) {
        QApplication::restoreOverrideCursor();
        --busyCursors_;
    }
}

void MainWindow::FocusCodeView()
{
    if (isVisible()) RichEdit1->setFocus();
}

void MainWindow::ShowConfig(uint16_t word)
{
    Panel.ShowConfig(word);
    SyncPanel();
}


bool MainWindow::LockBoxChecked(int box) { return box >= 1 && box <= 7 && Panel.Boxes[size_t(box - 1)].Checked; }

// A run without the window builds no view text (a 64 K image's dump is most
// of an unattended conversion's time); the view is filled when first shown.
// The command line is read before `Hidden` is set from it: the device chosen
// at start already shows its buffer.
void MainWindow::ShowCodeBuffer()
{
    FollowBufferNote();
    codeViewOwed_ = (Hidden || CommandLine.Hidden()) && !isVisible();
    if (codeViewOwed_) return;
    const int set = Buffers.ActiveBuffer;
    TzqCustomEdit& e = RichEdit1->Editor();
    e.SetText(CodeDumpText(Buffers.CodeBuffer(set), CurrentDevice.CodeSize));
    e.SetCaretPoint({1, 1});
    e.SetTopLine(Buffers.CodeTopLine[size_t(set)] + 1);
}

void MainWindow::ShowDataBuffer()
{
    FollowBufferNote();
    dataViewOwed_ = (Hidden || CommandLine.Hidden()) && !isVisible();
    if (dataViewOwed_) return;
    const int set = Buffers.ActiveBuffer;
    TzqCustomEdit& e = Data1->Editor();
    const EditPoint caret = e.CaretPoint();
    e.SetText(DataDumpText(Buffers.DataBuffer(set), CurrentDevice.DataSize));
    e.SetCaretPoint(caret);
    e.SetTopLine(Buffers.DataTopLine[size_t(set)] + 1);
}

namespace {

// The view's text with its lines joined by LF.
std::string ViewText(const TzqEditWidget* view)
{
    const TzqEditList& lines = view->Editor().Lines();
    std::string text;
    for (int i = 0; i < lines.Count(); ++i) {
        if (i) text += '\n';
        text += lines[i];
    }
    return text;
}

}  // namespace

std::string MainWindow::CodeViewText() const { return ViewText(RichEdit1); }
std::string MainWindow::DataViewText() const { return ViewText(Data1); }

void MainWindow::Beep() { QApplication::beep(); }

// ---- hex views: in-place editing, clipboard -------------------------------------

TViewCaret MainWindow::Caret(TzqEditWidget* view) const
{
    const EditPoint p = view->Editor().CaretPoint();
    return {p.line, p.col};
}

void MainWindow::SetCaret(TzqEditWidget* view, TViewCaret caret) { view->Editor().SetCaretPoint({caret.Column, caret.Line}); }

void MainWindow::ViewKeyPress(TzqEditWidget* view, char& key)
{
    const char typed = key;
    key = 0;   // the rules write the line themselves
    TypeKey(view, typed);
}

void MainWindow::TypeKey(TzqEditWidget* view, char key)
{
    const bool code = view == RichEdit1;
    const int size = code ? CurrentDevice.CodeSize : CurrentDevice.DataSize;
    TzqCustomEdit& e = view->Editor();
    if (size <= 0 || e.GetText().empty()) return;
    const TViewCaret caret = Caret(view);
    const std::string line = e.CaretLineText();
    const TKeyOutcome out = code ? CodeViewKey(line, caret, e.LineCount(), key, CurrentDevice.BlankValue, size)
                                 : DataViewKey(line, caret, e.LineCount(), key, size);
    switch (out.Action) {
    case TKeyOutcome::ClearSelection:
        // Selection start and end 0: no selection, the caret at line 1,
        // column 1, scrolled into view.
        e.SetSelStart(0);
        e.SetSelEnd(0);
        return;
    case TKeyOutcome::Paste: PasteHex(view); return;
    case TKeyOutcome::PassToEditor: return;
    case TKeyOutcome::Handled: break;
    }
    if (out.LineChanged) {
        e.LockUndo();   // an in-place edit is not undone by the view
        e.SetCaretLineText(out.Line);
        e.UnlockUndo();
    }
    // The location comes from the caret; the rules checked it against the size.
    if (out.Location >= 0 && out.Location < size) {
        const int set = Buffers.ActiveBuffer;
        (code ? Buffers.CodeBuffer(set) : Buffers.DataBuffer(set))[size_t(out.Location)] = out.Value;
    }
    if (out.ShowConfig) ShowConfig(Buffers.ConfigBuffer(Buffers.ActiveBuffer)[size_t(CurrentDevice.ConfigIndex)]);
    SetCaret(view, out.Caret);
    FollowBufferNote();
}

void MainWindow::Paste1Click()
{
    Edit3->paste();   // the field's length and hex filter apply; its edit signal stores the ID
}

void MainWindow::UseChecksum1Click()
{
    Edit3->setText(Edit1->text());
    Panel.TypeId(S(Edit1->text()));
    SyncPanel();
}

bool MainWindow::ClipboardHasText() const
{
    const QClipboard* clip = QGuiApplication::clipboard();
    return clip && !clip->text().isEmpty();
}

void MainWindow::PasteHex(TzqEditWidget* view)
{
    if (!ClipboardHasText()) return;
    // The text arrives as typed keys, each through the editing rules.
    for (const QChar ch : QGuiApplication::clipboard()->text()) {
        const char16_t u = ch.unicode();
        if (u == 22 || u == 27) continue;   // a pasted control key must not paste again
        TypeKey(view, u <= 0xFF ? char(u) : char(0x80));
    }
}

void MainWindow::CopySelection(TzqEditWidget* view)
{
    if (view->Editor().HasSelection()) view->Editor().CopyToClipboard();
}

void MainWindow::Edit2Click()
{
    const bool text = ClipboardHasText();
    Action("Cut1")->setEnabled(RichEdit1->Editor().HasSelection());
    Action("CopyFromDataBuffer1")->setEnabled(Data1->Editor().HasSelection());
    Action("Copy1")->setEnabled(text);
    Action("PasteToDataBuffer1")->setEnabled(text && CurrentDevice.DataSize > 0);
}

// ---- file commands -----------------------------------------------------------------

std::string MainWindow::RunFileDialog(bool save, int& type)
{
    if (FileDialog) return FileDialog(save, type);
    static const char* const openFilters[] = {
        "IHX8 files (*.hex *.h8 *.HEX *.H8)", "IHX16 files (*.hex *.h16 *.HEX *.H16)", "Binary files (*.bin *.BIN)",
        "Object files (*.obj *.OBJ)", "Motorola S files (*.mot *.s19 *.MOT *.S19)",
        "Eeprom files (*.e2p *.eep *.E2P *.EEP)", "Any file (*)"};
    static const char* const saveFilters[] = {"IHX8 files (*.hex *.HEX)", "Binary files (*.bin *.BIN)"};
    QStringList filters;
    for (const char* f : save ? std::span<const char* const>(saveFilters) : std::span<const char* const>(openFilters))
        filters << f;
    QFileDialog d(this);
    d.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    d.setNameFilters(filters);
    d.selectNameFilter(filters.value(std::clamp(type, 1, int(filters.size())) - 1));
    // With no folder remembered the dialog starts in the user's home folder.
    const std::string folder = Settings().String("InitDir");
    d.setDirectory(folder.empty() ? QDir::homePath() : Q(folder));
    if (!save) d.setDefaultSuffix("hex");
    d.setOption(QFileDialog::DontConfirmOverwrite, !Options.Overwrite);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return "";
    type = int(filters.indexOf(d.selectedNameFilter())) + 1;
    return S(d.selectedFiles().first());
}

void MainWindow::Open1Click()
{
    if (!KeepOrSaveBuffers(TBufferLoss::OpenFile)) return;
    int type = 1;
    const std::string path = RunFileDialog(false, type);
    if (path.empty()) return;
    Files().OpenAndRemember(path, type);
    RebuildRecentFiles();
}

void MainWindow::OpenDataFile1Click()
{
    if (!KeepOrSaveBuffers(TBufferLoss::OpenDataFile)) return;
    int type = 1;
    const std::string path = RunFileDialog(false, type);
    if (!path.empty()) Files().OpenDataFile(path, type);
}

bool MainWindow::SaveAs1Click()
{
    int type = 1;
    std::string path = RunFileDialog(true, type);
    return !path.empty() && Files().SaveAs(path, type);
}

void MainWindow::RecentFileClick(int index)
{
    if (!KeepOrSaveBuffers(TBufferLoss::OpenFile)) return;
    Files().OpenRecent(index);
    RebuildRecentFiles();
}

void MainWindow::RebuildRecentFiles()
{
    for (QMenu* menu : {RecentFiles, PopupMenu4}) {
        menu->clear();
        const auto& entries = RecentList.Entries();
        for (size_t i = 0; i < entries.size(); ++i) {
            QAction* a = menu->addAction(Q(entries[i].Path));
            a->setObjectName("MENU_NAAM");
            a->setToolTip(Q(entries[i].Hint));
            connect(a, &QAction::triggered, this, [this, i] { RecentFileClick(int(i)); });
        }
    }
    RecentFiles->menuAction()->setEnabled(!RecentList.Entries().empty());
}

// ---- fill and edit dialogs -------------------------------------------------------

void MainWindow::RecordClick(TzqEditWidget* view)
{
    ClickColumn = view->Editor().CaretColumn();
    ClickLine = view->Editor().CaretLine() - 1;
}

void MainWindow::FillCommand(bool code, bool range)
{
    const int size = code ? CurrentDevice.CodeSize : CurrentDevice.DataSize;
    if (size <= 0) return;
    const uint16_t blank = CurrentDevice.BlankValue;
    ValueDialog& d = *ValueEntry;
    d.Mask = code ? blank : 0xFF;
    const int caption = code ? (range ? 109 : 108) : (range ? 121 : 111);
    const uint32_t initial = code || range ? blank : 255;
    const int defaultTo = code ? DefaultCodeRangeEnd(size, CurrentDevice.IdInCode) : size - 1;
    d.Prepare(LangText(caption), initial, range, defaultTo);
    if (ExecDialog(d) != QDialog::Accepted) return;
    const TFillRange where = range ? ClampFillRange(d.From(), d.To(), size) : TFillRange{0, size - 1};
    const int set = Buffers.ActiveBuffer;
    FillRegion(code ? Buffers.CodeBuffer(set) : Buffers.DataBuffer(set), where, uint16_t(d.Value()));
    // The caret stays where the user left it: the next digits typed go
    // where they would have gone before the fill.
    ShowKeepingPlace(code, Caret(code ? RichEdit1 : Data1));
}

void MainWindow::ShowKeepingPlace(bool code, TViewCaret caret)
{
    TzqEditWidget* view = code ? RichEdit1 : Data1;
    const int top = view->Editor().TopLine();
    if (code) {
        ShowCodeBuffer();
    } else {
        ShowDataBuffer();
    }
    view->Editor().SetTopLine(top);
    SetCaret(view, caret);
    if (code) ShowConfig(Buffers.ConfigBuffer(Buffers.ActiveBuffer)[size_t(CurrentDevice.ConfigIndex)]);
}

void MainWindow::Settings1Click() { FillCommand(true, false); }
void MainWindow::mclroff1Click() { FillCommand(true, true); }
void MainWindow::FillDataBuffer1Click() { FillCommand(false, false); }
void MainWindow::FillDataBufferFrom1Click() { FillCommand(false, true); }

void MainWindow::EditLocation(bool code)
{
    TzqEditWidget* view = code ? RichEdit1 : Data1;
    TzqCustomEdit& e = view->Editor();
    const int size = code ? CurrentDevice.CodeSize : CurrentDevice.DataSize;
    const uint16_t blank = CurrentDevice.BlankValue;
    // The location comes from the recorded caret and is checked against the device.
    const int location = LocationUnderCaret(code, ClickColumn, ClickLine, size);
    // Afterwards, OK or Cancel, the caret stands on the location the dialog
    // was for (the digits typed next go there, not into another word); with
    // no location it stays where it was recorded.  Either way the selection
    // a double-click made is gone.
    const TViewCaret place =
        location >= 0 ? CaretOnLocation(code, ClickColumn, ClickLine, blank) : TViewCaret{ClickLine + 1, ClickColumn};
    bool changed = false;
    if (location >= 0) {
        const int set = Buffers.ActiveBuffer;
        auto region = code ? Buffers.CodeBuffer(set) : Buffers.DataBuffer(set);
        ValueDialog& d = *ValueEntry;
        d.Mask = code ? blank : 0xFF;
        char address[16];
        std::snprintf(address, sizeof address, "%04Xh", unsigned(location));
        d.Prepare(LangText(110) + address, code ? region[size_t(location)] : region[size_t(location)] & 0xFF, false);
        if (ExecDialog(d) == QDialog::Accepted) {
            region[size_t(location)] = uint16_t(d.Value());
            changed = true;
        }
    }
    if (changed) {
        ShowKeepingPlace(code, place);
    } else {
        SetCaret(view, place);
    }
    e.CollapseSelectionAt(e.CaretPoint());
}

void MainWindow::RichEdit1DblClick() { EditLocation(true); }
void MainWindow::Data1DblClick() { EditLocation(false); }

void MainWindow::EditByte1Click()
{
    RecordClick(RichEdit1);
    RichEdit1DblClick();
}

void MainWindow::EditByte2Click()
{
    RecordClick(Data1);
    Data1DblClick();
}

// ---- buffer switching and the window's keys ----------------------------------------

int MainWindow::FirstVisibleLine(TzqEditWidget* view) const { return view->Editor().TopLine() - 1; }

void MainWindow::Buffer11Click(int index)
{
    if (index < 0 || index >= TBufferSet::kSets) return;
    for (int i = 0; i < TBufferSet::kSets; ++i)
        Action((QString("Buffer%1").arg(i + 1) + "1"))->setChecked(i == index);
    Buffers.ActiveBuffer = index;
    {
        const QSignalBlocker block(TabControl1);
        TabControl1->setCurrentIndex(index);
    }
    ShowCodeBuffer();
    if (CurrentDevice.DataSize > 0) ShowDataBuffer();
    ShowConfig(Buffers.ConfigBuffer(index)[size_t(CurrentDevice.ConfigIndex)]);
    UpdateForm(Buffers.BufferFileName[size_t(index)]);
}

void MainWindow::TabControl1Change(int index)
{
    // Only a switch by tab remembers where the views of the set being left stood.
    Buffers.CodeTopLine[size_t(Buffers.ActiveBuffer)] = FirstVisibleLine(RichEdit1);
    Buffers.DataTopLine[size_t(Buffers.ActiveBuffer)] = FirstVisibleLine(Data1);
    Buffer11Click(index);
}

TWindowKey WindowKeyFor(int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers == Qt::ControlModifier && key >= Qt::Key_1 && key <= Qt::Key_5)
        return {TWindowKey::Buffer, key - Qt::Key_1};
    if (modifiers == Qt::AltModifier && key == Qt::Key_F1) return {TWindowKey::RecentFile, 0};
    if (modifiers == Qt::ControlModifier && key >= Qt::Key_F1 && key <= Qt::Key_F4)
        return {TWindowKey::DeviceShortcut, key - Qt::Key_F1 + 1};
    return {};
}

void MainWindow::FormKeyDown(const QKeyEvent& key, bool inWindow)
{
    switch (key.key()) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return;   // a modifier pressed or let go of meanwhile changes nothing
    default: break;
    }
    if (key.isAutoRepeat()) return;
    pressedKey_ = {key.key(), key.nativeScanCode(), inWindow ? WindowKeyFor(key.key(), key.modifiers()) : TWindowKey{}};
}

bool MainWindow::FormKeyUp(const QKeyEvent& key)
{
    if (key.isAutoRepeat() || pressedKey_.Command.Action == TWindowKey::None) return false;
    // The same key: its code, or its place on the keyboard when the
    // modifiers let go of first give it another code ("%" for "5").
    const bool same = key.key() == pressedKey_.Key ||
                      (key.nativeScanCode() != 0 && key.nativeScanCode() == pressedKey_.ScanCode);
    if (!same) return false;
    const TWindowKey command = pressedKey_.Command;
    pressedKey_ = {};
    RunWindowKey(command);
    return true;
}

void MainWindow::RunWindowKey(TWindowKey key)
{
    switch (key.Action) {
    case TWindowKey::None: return;
    case TWindowKey::Buffer: Buffer11Click(key.Number); return;
    case TWindowKey::RecentFile:
        if (!RecentList.Entries().empty()) RecentFileClick(0);   // the most recent file again
        return;
    case TWindowKey::DeviceShortcut: {
        // Device shortcut n: the line the options dialog's shortcut list n holds.
        const int line = ShortcutLine(key.Number);
        ComboBox4->setCurrentIndex(line);
        ComboBox4Change(line);
        return;
    }
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e)
{
    // The application is ending (from any path): the windows Qt closes now
    // are not closed by the user.
    if (watched == qApp && e->type() == QEvent::Quit) {
        quitting_ = true;
        if (PositionWindow) PositionWindow->Quitting = true;
    }
    if (e->type() == QEvent::KeyRelease || e->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(watched);
        auto* k = static_cast<QKeyEvent*>(e);
        const bool ours = w && w->window() == this && isEnabled() && centralWidget()->isEnabled();
        if (e->type() == QEvent::KeyPress && w) FormKeyDown(*k, ours);
        if (!ours) return false;
        // The ID field takes hexadecimal digits and its editing keys only:
        // none typed with Alt or Meta, no Ctrl key that would edit it past
        // its filter.
        if (watched == Edit3 && e->type() == QEvent::KeyPress && KeyChangesNothing(TFieldKind::Hex, *k)) return true;
        if (e->type() == QEvent::KeyRelease) return FormKeyUp(*k);
        if (k->key() == Qt::Key_F4 && k->modifiers() == Qt::ControlModifier) return true;
        if (watched != RichEdit1 && watched != Data1) return false;
        auto* view = static_cast<TzqEditWidget*>(watched);
        if (k->key() == Qt::Key_V && k->modifiers() == Qt::ControlModifier) {
            PasteHex(view);
            return true;
        }
        return false;
    }
    return QMainWindow::eventFilter(watched, e);
}

void MainWindow::Quit()
{
    quitting_ = true;
    // Qt closes every window on the way out; none of those closes is the user's.
    if (PositionWindow) PositionWindow->Quitting = true;
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void MainWindow::ProcessMessages() { ProcessPendingMessages(); }

void MainWindow::WaitMessages() { WaitForMessages(1); }

}  // namespace brennik
