#include "simulator/tools/ui/editorwindows.h"

#include "platform/services.h"
#include "simulator/engine/modelfile.h"
#include "simulator/engine/settings.h"
#include "simulator/tools/asmfiles.h"
#include "simulator/tools/sourcefiles.h"
#include "simulator/windows/pageprinter.h"
#include "simulator/windows/windowdialogs.h"
#include "simulator/windows/windowframe.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemWatcher>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace lurvex {

namespace {

class QtEditorDialogs final : public EditorDialogs {
public:
    std::optional<std::string> openfile(const std::string& title, const std::string& filter,
                                        const std::string& folder) override
    {
        const QString n = QFileDialog::getOpenFileName(QApplication::activeWindow(), QString::fromStdString(title),
                                                       QString::fromStdString(folder), QString::fromStdString(filter));
        if (n.isEmpty()) return std::nullopt;
        return n.toStdString();
    }
    std::optional<std::string> savefile(const std::string& title, const std::string& filter,
                                        const std::string& folder) override
    {
        // The overwrite question is the window's, for the name it really writes.
        const QString n = QFileDialog::getSaveFileName(QApplication::activeWindow(), QString::fromStdString(title),
                                                       QString::fromStdString(folder), QString::fromStdString(filter),
                                                       nullptr, QFileDialog::DontConfirmOverwrite);
        if (n.isEmpty()) return std::nullopt;
        return n.toStdString();
    }
    bool configdialog(QDialog& d) override { return d.exec() == QDialog::Accepted; }
    SaveAnswer asksave(const std::string& text) override { return savequestionbox(text); }
    DiskAnswer askdisk(const std::string& text) override { return diskquestionbox(text); }
};

QtEditorDialogs qtdialogs;
EditorDialogs* current = &qtdialogs;

std::optional<std::string> take(std::deque<std::optional<std::string>>& q)
{
    if (q.empty()) return std::nullopt;
    auto v = q.front();
    q.pop_front();
    return v;
}

bool fileexists(const std::string& p) { return QFile::exists(QString::fromStdString(p)); }
void removefile(const std::string& p) { QFile::remove(QString::fromStdString(p)); }

}  // namespace

std::optional<std::string> ScriptedEditorDialogs::openfile(const std::string&, const std::string&, const std::string&)
{
    return take(opens);
}
std::optional<std::string> ScriptedEditorDialogs::savefile(const std::string&, const std::string&, const std::string&)
{
    return take(saves);
}

SaveAnswer ScriptedEditorDialogs::asksave(const std::string& text)
{
    return scriptedanswer(text, savequestions, saveanswers, SaveAnswer::Discard);
}

DiskAnswer ScriptedEditorDialogs::askdisk(const std::string& text)
{
    if (duringdiskquestion) duringdiskquestion();
    return scriptedanswer(text, diskquestions, diskanswers, DiskAnswer::Cancel);
}

DiskAnswer diskquestionbox(const std::string& text)
{
    switch (platform::askSaveDiscardCancel(text, {"Keep Mine", "Take the File's", "Cancel"})) {
    case platform::MessageAnswer::Save: return DiskAnswer::KeepMine;
    case platform::MessageAnswer::Discard: return DiskAnswer::TakeFile;
    default: return DiskAnswer::Cancel;
    }
}

SaveAnswer savequestionbox(const std::string& text)
{
    switch (platform::askSaveDiscardCancel(text, {"Save", "Discard", "Cancel"})) {
    case platform::MessageAnswer::Save: return SaveAnswer::Save;
    case platform::MessageAnswer::Discard: return SaveAnswer::Discard;
    default: return SaveAnswer::Cancel;
    }
}

EditorDialogs& editordialogs() { return *current; }
void seteditordialogs(EditorDialogs* d) { current = d ? d : &qtdialogs; }

// ---- configuration bits ------------------------------------------------------

ConfigDialog::ConfigDialog(const ConfigDialogTable& table, int32_t configword, QWidget* parent)
    : QDialog(parent), table_(table)
{
    setWindowTitle("Configuration Bits");
    // Each column stacks its groups at their own heights; Close at the bottom right.
    auto* outer = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    outer->addLayout(row);
    QVBoxLayout* columns[2] = {new QVBoxLayout, new QVBoxLayout};
    const std::vector<int> selected = configselection(table, configword);
    for (size_t g = 0; g < table.groups.size(); ++g) {
        const ConfigGroup& group = table.groups[g];
        auto* box = new QGroupBox(QString::fromUtf8(group.caption.data(), static_cast<int>(group.caption.size())), this);
        auto* lay = new QVBoxLayout(box);
        options_.emplace_back();
        for (size_t i = 0; i < group.options.size(); ++i) {
            const auto& o = group.options[i];
            auto* b = new QRadioButton(QString::fromUtf8(o.caption.data(), static_cast<int>(o.caption.size())), box);
            b->setObjectName(QString("op%1%2").arg(g + 1).arg(i + 1));
            b->setChecked(selected[g] == static_cast<int>(i));
            lay->addWidget(b);
            options_.back().push_back(b);
        }
        columns[group.column]->addWidget(box);
    }
    for (QVBoxLayout* c : columns) {
        if (c->isEmpty()) {
            delete c;
            continue;
        }
        c->addStretch();
        row->addLayout(c);
    }
    close_ = new QPushButton("Close", this);
    close_->setObjectName("Command1");
    outer->addWidget(close_, 0, Qt::AlignRight);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    paintwindowcolour(*this);
    setMinimumWidth(titlewidth(windowTitle()));
}

int32_t ConfigDialog::word() const
{
    std::vector<int> sel;
    for (const auto& group : options_) {
        const auto it = std::find_if(group.begin(), group.end(), [](QRadioButton* b) { return b->isChecked(); });
        sel.push_back(it == group.end() ? -1 : static_cast<int>(it - group.begin()));
    }
    return configclose(table_, sel);
}

// ---- the common editor -----------------------------------------------------------

SourceEditor::SourceEditor(Simulator& s, const Kind& kind, SourcePane::Rewrite rewrite, SourcePane::Spans spans)
    : ViewerFrame(s, kind.window, ""), kind_(kind)
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    menubar_ = new QMenuBar(this);
    lay->setMenuBar(menubar_);
    pane_ = new SourcePane(std::move(rewrite), std::move(spans), this);
    pane_->setObjectName("RichTextBox1");
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(13);
    pane_->setFont(fixed);
    pane_->installEventFilter(this);
    folder_ = sim_.lastpath;
    setWindowTitle(QString::fromStdString(caption()));

    status_ = new StatusLine(this);
    status_->setObjectName("statusline");
    watcher_ = new QFileSystemWatcher(this);
    disktimer_ = new QTimer(this);
    disktimer_->setSingleShot(true);
    disktimer_->setInterval(50);
    connect(watcher_, &QFileSystemWatcher::fileChanged, disktimer_, qOverload<>(&QTimer::start));
    connect(watcher_, &QFileSystemWatcher::directoryChanged, disktimer_, qOverload<>(&QTimer::start));
    connect(disktimer_, &QTimer::timeout, this, [this] { diskevent(); });

    QMenu* file = menubar_->addMenu("&File");
    addaction(file, "menunew", "&New", Qt::CTRL | Qt::Key_N, [this] { menunew(); });
    addaction(file, "menuopen", "&Open", Qt::CTRL | Qt::Key_O, [this] { menuopen(); });
    addaction(file, "menusave", "&Save", Qt::CTRL | Qt::Key_S, [this] { menusave(); });
    addaction(file, "menusaveas", "Save &As", {}, [this] { menusaveas(); });
    addaction(file, "menuprint", "&Print", Qt::CTRL | Qt::Key_P, [this] { menuprint(); });
}

QAction* SourceEditor::addaction(QMenu* menu, const char* name, const char* text, QKeySequence key,
                                 std::function<void()> f)
{
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, [f = std::move(f)] { f(); });
    actions_.push_back(a);
    return a;
}

void SourceEditor::addstatusline() { layout()->addWidget(status_); }

void SourceEditor::setcommandsenabled(bool on)
{
    menubar_->setEnabled(on);
    for (QAction* a : actions_) a->setEnabled(on);  // their keys too
}

QAction* SourceEditor::action(const char* name) const
{
    for (QAction* a : actions_)
        if (a->objectName() == name) return a;
    return nullptr;
}

std::string SourceEditor::caption() const { return std::string(kind_.prefix) + (name_.empty() ? "UNTITLED" : name_); }

void SourceEditor::setup()
{
    pane_->clearpane();
    unchanged_ = pane_->sourcetext();
    show();
    pane_->setFocus();
}

bool SourceEditor::eventFilter(QObject* watched, QEvent* event)
{
    // A key bound to one of the window's items goes to the item, not to
    // the pane (the pane would take Ctrl+A as select-all).
    if (watched == pane_ && event->type() == QEvent::ShortcutOverride) {
        const auto* k = static_cast<QKeyEvent*>(event);
        const QKeySequence seq(k->keyCombination());
        for (QAction* a : actions_)
            if (!a->shortcut().isEmpty() && a->shortcut() == seq) {
                event->ignore();
                return true;
            }
    }
    return ViewerFrame::eventFilter(watched, event);
}

platform::MessageAnswer SourceEditor::box(platform::MessageKind kind, const std::string& text,
                                         platform::MessageButtons buttons)
{
    return platform::messages().show(kind, "Lurvex", text, buttons);
}

void SourceEditor::message(const std::string& text) { box(platform::MessageKind::Information, text); }

void SourceEditor::error(const std::string& text) { box(platform::MessageKind::Error, text); }

bool SourceEditor::refused(bool empty)
{
    if (name_.empty()) {
        message("Please save the file first.");
        return true;
    }
    if (empty) {
        message("The editor is empty.");
        return true;
    }
    return false;
}

bool SourceEditor::keepwork(Discarding why, const Asker& ask)
{
    const bool named = !name_.empty();
    const DiskLook look = named ? lookatdisk(path(), disk_) : DiskLook{};
    const Unsaved work = unsavedwork(named, changed(), pane_->toPlainText().isEmpty(), look);
    if (work == Unsaved::Nothing) return true;
    switch (ask(unsavedquestion(caption(), why, work, look.reason))) {
    case SaveAnswer::Save: return work == Unsaved::Unreadable ? menusaveas() : menusave();
    case SaveAnswer::Discard: return true;
    case SaveAnswer::Cancel: break;
    }
    return false;
}

bool SourceEditor::keepwork(Discarding why)
{
    return keepwork(why, [](const std::string& question) { return editordialogs().asksave(question); });
}

void SourceEditor::closeasked()
{
    asked_ = true;
    close();
}

// Every way of closing the window ends here (its close box, Alt+F4, the
// program's close); text that is nowhere else is not dropped without the
// question.
void SourceEditor::closeEvent(QCloseEvent* event)
{
    if (!std::exchange(asked_, false) && !keepwork(Discarding::Close)) {
        event->ignore();
        return;
    }
    ViewerFrame::closeEvent(event);
}

void SourceEditor::menunew()
{
    if (!keepwork(Discarding::New)) return;
    name_.clear();
    form_ = {};
    nottext_.reset();
    setWindowTitle(QString::fromStdString(caption()));
    cleared();
    pane_->clearpane();
    unchanged_ = pane_->sourcetext();
    disk_ = {};
    shownote(DiskEvent::Opened);
    watch();
}

void SourceEditor::menuopen()
{
    if (!keepwork(Discarding::Open)) return;
    const auto chosen = editordialogs().openfile(kind_.opentitle, kind_.filter, sim_.lastpath);
    if (!chosen) return;
    std::string problem;
    std::string bytes = opentextfile(*chosen, &problem);
    if (!problem.empty()) {
        error(problem);
        return;
    }
    const FolderName fn = splitpath(*chosen);
    folder_ = sim_.lastpath = fn.folder;
    writesetting("Last Path", sim_.lastpath);
    name_ = fn.name;
    setWindowTitle(QString::fromStdString(caption()));
    showfile({true, std::move(bytes)});
    shownote(DiskEvent::Opened);
    watch();
    if (nottext_) box(platform::MessageKind::Warning, nottextwarning(*chosen, *nottext_));
}

void SourceEditor::showfile(const DiskFile& file)
{
    const SourceText text = decodesource(file.bytes);
    form_ = text.form;
    nottext_ = text.nottext;
    ++reads_;
    cleared();
    pane_->clearpane();
    pane_->colortext(text.text);
    unchanged_ = pane_->sourcetext();
    disk_ = file;
}

void SourceEditor::watch()
{
    for (const QStringList& watched : {watcher_->files(), watcher_->directories()})
        if (!watched.isEmpty()) watcher_->removePaths(watched);
    if (name_.empty()) return;
    // The folder too: a file replaced by renaming another over it, or
    // deleted and made again, leaves the file's own watch.
    watcher_->addPath(QString::fromStdString(folder_));
    if (disk_.exists) watcher_->addPath(QString::fromStdString(path()));
}

void SourceEditor::diskevent()
{
    const QString file = QString::fromStdString(path());
    if (!name_.empty() && !watcher_->files().contains(file) && QFile::exists(file)) watcher_->addPath(file);
    // While the window assembles or compiles it looks when it is done.
    if (!pane_->isEnabled()) return;
    followdisk(false);
}

bool SourceEditor::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        QTimer::singleShot(0, this, [this] {
            if (pane_->isEnabled() && isActiveWindow()) followdisk(false);
        });
    return ViewerFrame::event(event);
}

bool SourceEditor::followdisk(bool saving) { return name_.empty() || settle(saving) == Went::On; }

SourceEditor::Went SourceEditor::settle(bool saving, const DiskLook* seen)
{
    if (following_) return Went::On;
    following_ = true;  // the question's own event loop may bring another look
    const DiskLook look = seen ? *seen : lookatdisk(path(), disk_);
    Went went = Went::On;
    switch (diskaction(look.change, changed())) {
    case DiskAction::Nothing:
        disk_ = look.now;
        shownote(look.now.exists ? DiskEvent::Same : DiskEvent::Gone);  // back, or still gone
        break;
    case DiskAction::Take:
        showfile(look.now);
        shownote(DiskEvent::Reloaded, writerof(path(), look.now.bytes));
        break;
    case DiskAction::NoteGone:
        disk_ = look.now;
        shownote(DiskEvent::Gone);
        break;
    case DiskAction::NoteUnreadable:
        // What the window knows of the file stays: it is compared again
        // when it can be read.
        shownote(DiskEvent::Unreadable, Writer::Unknown, look.reason);
        if (saving) {
            error(cannotcomparetext(path(), look.reason));
            went = Went::Refused;
        }
        break;
    case DiskAction::Ask: {
        const Writer who = writerof(path(), look.now.bytes);
        // Only a save asks, so that the answer leads on to what the user
        // asked for; until then the status line says that the file differs.
        if (!saving) {
            shownote(DiskEvent::Differs, who);
            break;
        }
        shownote(DiskEvent::Asking, who);
        switch (editordialogs().askdisk(diskchangedquestion(caption(), who))) {
        case DiskAnswer::KeepMine:
            disk_ = look.now;
            shownote(DiskEvent::KeptMine);
            break;
        case DiskAnswer::TakeFile:
            showfile(look.now);
            shownote(DiskEvent::Reloaded, who);
            break;
        case DiskAnswer::Cancel:
            shownote(DiskEvent::Differs, who);
            went = Went::Declined;
            break;
        }
        break;
    }
    }
    following_ = false;
    return went;
}

void SourceEditor::shownote(DiskEvent event, Writer who, std::string_view reason)
{
    diskstatus_ = afterdiskevent(diskstatus_, event, who, reason, nottext_);
    status_->setText(QString::fromStdString(diskstatustext(diskstatus_, name_)));
    status_->setToolTip(status_->text());
}

bool SourceEditor::writeovernottext()
{
    return box(platform::MessageKind::Confirmation, nottextquestion(path(), *nottext_),
               platform::MessageButtons::YesNoDefaultNo) == platform::MessageAnswer::Yes;
}

SourceEditor::Went SourceEditor::writedocument(bool compare)
{
    pane_->colortext();
    // A file written by something else after the window looked is asked
    // about (or taken) as any change, and the save tries again; a file that
    // changes each time gives up.  A text read from bytes that are no text
    // is written over them only when the user says so, once for each text
    // read.
    int agreed = 0;
    for (int looks = 1;; ++looks) {
        if (compare && nottext_ && agreed != reads_) {
            if (!writeovernottext()) return Went::Declined;
            agreed = reads_;
        }
        const std::string text = pane_->sourcetext();
        EncodedSource encoded = encodesource(text, form_);
        const SaveOver saved = compare ? savetextover(path(), encoded.bytes, disk_)
                                       : SaveOver{savetextfile(path(), encoded.bytes), {}};
        if (saved.differs) {
            if (looks == 3) {
                error(keptchangingtext(path()));
                return Went::Refused;
            }
            if (const Went went = settle(true, &*saved.differs); went != Went::On) return went;
            continue;
        }
        if (!saved.error.empty()) {
            error(saved.error);
            return Went::Refused;
        }
        form_ = encoded.form;
        wrote(text, std::move(encoded.bytes));
        return Went::On;
    }
}

void SourceEditor::wrote(const std::string& text, std::string bytes)
{
    notewrite(path(), bytes, kind_.writer);
    unchanged_ = text;
    disk_ = {true, std::move(bytes)};
    nottext_.reset();  // the file holds the window's text now
    shownote(DiskEvent::Saved);
    watch();
}

SourceEditor::Went SourceEditor::saveown()
{
    if (const Went went = settle(true); went != Went::On) return went;
    return writedocument();
}

bool SourceEditor::menusave()
{
    if (name_.empty()) return menusaveas();
    return saveown() == Went::On;
}

bool SourceEditor::menusaveas()
{
    const auto chosen = editordialogs().savefile(kind_.savetitle, kind_.filter, sim_.lastpath);
    if (!chosen) return false;
    const FolderName fn = splitpath(*chosen);
    sim_.lastpath = fn.folder;
    writesetting("Last Path", sim_.lastpath);
    const std::string name = sourcesavename(fn.name, kind_.extension);
    const std::string target = fn.folder + name;
    // The old file is replaced only when the new one is complete.
    if (fileexists(target) && !platform::askYesNo("Do you want to overwrite existing file " + target + "?"))
        return false;
    // Onto the window's own file it is a save like any other, compared with
    // the file as the window knows it; another file is replaced as the user
    // said.
    const bool own = !name_.empty() && samefile(target, path());
    // The window takes the new name only with the file written: a save that
    // fails leaves it the document it was (a later Save goes where it went).
    const std::string oldFolder = std::exchange(folder_, fn.folder), oldName = std::exchange(name_, name);
    if ((own ? saveown() : writedocument(false)) != Went::On) {
        folder_ = oldFolder;
        name_ = oldName;
        return false;
    }
    if (!own) shownote(DiskEvent::Opened);  // what it said was of the other file
    setWindowTitle(QString::fromStdString(caption()));
    return true;
}

void SourceEditor::printdocument(const std::string& title, const std::string& body, const QFont& font)
{
    QPrinter printer;
    if (!windowdialogs().printdialog(printer)) return;
    QtPageSurface surface(printer, font);
    if (!surface.ok()) return;
    printtext(surface, title, body);
}

void SourceEditor::menuprint()
{
    if (refused(pane_->toPlainText().isEmpty())) return;
    printdocument(name_, pane_->sourcetext(), pane_->font());
}

// ---- assembler ----------------------------------------------------------------

AsmEditor::AsmEditor(Simulator& s)
    : SourceEditor(s,
                   {Window::Assembler, "Assembler - ", ".asm", "Open Assembler Source File", "Save Assembler Source As",
                    "Assembler ASM files (*.asm);;All files (*)", Writer::AssemblerWindow},
                   asmrewrite, asmspans)
{
    // The client area below the menu bar; its controls are placed by
    // asmwindowlayout, and it is never smaller than at design.
    client_ = new QWidget(this);
    client_->setMinimumSize(asmclientwidth, asmclientheight);
    client_->installEventFilter(this);
    layout()->addWidget(client_);
    addstatusline();
    pane_->setParent(client_);
    output_ = new QPlainTextEdit(client_);
    output_->setObjectName("RichTextBox2");
    output_->setReadOnly(true);
    output_->setFont(pane_->font());
    output_->setLineWrapMode(QPlainTextEdit::NoWrap);
    output_->setFocusPolicy(Qt::ClickFocus);
    splitter_ = new QScrollBar(Qt::Vertical, client_);
    splitter_->setObjectName("VScroll1");
    splitter_->setRange(0, asmsplittermax);
    splitter_->setPageStep(10);
    splitter_->setValue(asmsplitterdesign);
    splitter_->setFocusPolicy(Qt::NoFocus);
    connect(splitter_, &QScrollBar::valueChanged, this, [this] { relayout(); });

    frame_ = new QGroupBox("Assembling in progress...", client_);
    frame_->setObjectName("Frame1");
    frame_->setAutoFillBackground(true);
    QPalette fp = frame_->palette();
    fp.setColor(QPalette::Window, QColor(233, 233, 218));
    frame_->setPalette(fp);
    auto* fl = new QVBoxLayout(frame_);
    label1_ = new QLabel(frame_);
    label1_->setObjectName("Label1");
    label2_ = new QLabel(frame_);
    label2_->setObjectName("Label2");
    fl->addWidget(label1_);
    fl->addWidget(label2_);
    frame_->hide();

    QMenu* file = menubar_->actions().first()->menu();
    addaction(file, "menuprint2", "Print Output", {}, [this] { menuprint2(); });
    QMenu* tools = menubar_->addMenu("&Tools");
    addaction(tools, "menuassemble", "&Assemble", Qt::CTRL | Qt::Key_A, [this] { menuassemble(); });
    QMenu* options = menubar_->addMenu("&Options");
    addaction(options, "menuconfig", "Configuration Bits", {}, [this] { menuconfig(); });
    addaction(options, "menunocolors", "Turn Off Colors", {}, [this] { menunocolors(); })->setCheckable(true);

    layout()->activate();
    resize(minimumSize());  // the design size
    relayout();
}

AsmWindowSize AsmEditor::currentsize() const { return {width(), height(), splitter_->value()}; }

void AsmEditor::relayout()
{
    const AsmWindowLayout l = asmwindowlayout(client_->width(), client_->height(), splitter_->value());
    const auto place = [](QWidget* w, const PixelRect& r) { w->setGeometry(r.left, r.top, r.width, r.height); };
    place(pane_, l.source);
    place(output_, l.output);
    place(splitter_, l.splitter);
    place(frame_, l.progress);
}

bool AsmEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == client_ && event->type() == QEvent::Resize) relayout();
    return SourceEditor::eventFilter(watched, event);
}

void AsmEditor::setup()
{
    const AsmWindowSize opening = asmopeningsize(sim_.savepositions, currentsize());
    resize(opening.width, opening.height);  // never below the design size
    splitter_->setValue(opening.splitter);
    sim_.nocolors = readsetting("Turn Off Colors", "OFF");
    action("menunocolors")->setChecked(sim_.nocolors == "ON");
    pane_->setcolors(sim_.nocolors != "ON");
    SourceEditor::setup();
}

void AsmEditor::closeEvent(QCloseEvent* event)
{
    SourceEditor::closeEvent(event);  // back to the normal state, position stored
    if (event->isAccepted()) storeasmsize(currentsize());
}

void AsmEditor::cleared() { output_->clear(); }

void AsmEditor::menunocolors()
{
    const bool off = action("menunocolors")->isChecked();
    sim_.nocolors = off ? "ON" : "OFF";
    writesetting("Turn Off Colors", sim_.nocolors);
    pane_->setcolors(!off);
    pane_->colortext();
}

void AsmEditor::menuconfig()
{
    ConfigDialog d(configtable(sim_.mcumodel), sim_.configword, this);
    if (editordialogs().configdialog(d)) sim_.configword = d.word();
}

void AsmEditor::menuassemble()
{
    if (refused(pane_->toPlainText().isEmpty())) return;
    output_->clear();
    switch (saveown()) {
    case Went::On: break;
    case Went::Refused: return;  // the message said why
    case Went::Declined: message(notsavedtext(name_, "assembled")); return;
    }
    // Take the File's may have brought an empty text.
    if (refused(pane_->toPlainText().isEmpty())) return;

    // The window repaints during the run and takes the splitter's and its
    // own events; menus and panes are off.  A close during the run takes
    // effect (the window goes) but the window is deleted only after it.
    setcommandsenabled(false);
    label1_->clear();
    label2_->clear();
    frame_->show();
    frame_->raise();
    pane_->setEnabled(false);
    output_->setEnabled(false);
    setAttribute(Qt::WA_DeleteOnClose, false);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();

    // Each step is shown as it begins; the line counter at most every 50 ms.
    QElapsedTimer shown;
    shown.start();
    const AsmProgress progress = [&](std::string_view step, std::string_view line) {
        const QString steptext = QString::fromUtf8(step.data(), static_cast<int>(step.size()));
        if (steptext == label1_->text() && shown.elapsed() < 50) return;
        label1_->setText(steptext);
        label2_->setText(QString::fromUtf8(line.data(), static_cast<int>(line.size())));
        QCoreApplication::processEvents();
        shown.restart();
    };
    const AsmSymbolLoad symbols = loadasmsymbols(sim_.tables.cfgsection2, modelfilename(sim_.model().name));
    const AsmFileRun run =
        assemblefile(folder_, name_, symbols.symbols, sim_.configword, progress, sim_.model().progsize,
                     sim_.model().eesize);

    frame_->hide();
    pane_->setEnabled(true);
    output_->setEnabled(true);
    setcommandsenabled(true);
    pane_->setFocus();  // disabling the pane took the focus away
    setAttribute(Qt::WA_DeleteOnClose, true);
    if (!sim_.isopen(window())) deleteLater();  // closed during the run
    if (!run.ok) {
        error(run.message);
        return;
    }
    output_->setPlainText(QString::fromStdString(decodesource(run.result.listing).text).remove('\r'));
    output_->moveCursor(QTextCursor::End);
    const int errors = listingerrorcount(run.result.listing);
    if (errors != 0) {
        message(assemblyfailedtext(errors));
        removefile(run.listingpath.string());
        removefile(run.hexpath.string());
    }
}

void AsmEditor::menuprint2()
{
    if (refused(output_->toPlainText().isEmpty())) return;
    const std::string body = output_->toPlainText().replace('\n', QLatin1String("\r\n")).toStdString();
    printdocument(asmbasename(name_) + ".lst", body, output_->font());
}

// ---- BASIC ---------------------------------------------------------------------

BasicEditor::BasicEditor(Simulator& s)
    : SourceEditor(s,
                   {Window::BasicCompiler, "BASIC Compiler - ", ".bas", "Open BASIC Source File", "Save BASIC Source As",
                    "Basic BAS files (*.bas);;All files (*)", Writer::BasicWindow},
                   [this](std::string_view l) { return formatbasicline(l, keywords_); },
                   [this](std::string_view l) { return basicspans(l, keywords_); })
{
    // The window keeps its design size.
    pane_->setFixedSize(basicclientwidth, basicclientheight);
    layout()->addWidget(pane_);
    addstatusline();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    QMenu* tools = menubar_->addMenu("&Tools");
    addaction(tools, "menucompile", "&Compile", Qt::Key_F7, [this] { menucompile(); });
}

void BasicEditor::setup()
{
    const std::string model = modelfilename(sim_.model().name);
    BasicSymbolLoad load = loadbasicsymbols(sim_.tables.cfgsection3, model);
    for (const std::string& m : load.messages) error(m);
    keywords_ = std::move(load.keywords);
    symbols_ = std::move(load.symbols);
    SourceEditor::setup();
}

void BasicEditor::menucompile()
{
    if (refused(pane_->toPlainText().isEmpty())) return;
    setcommandsenabled(false);
    const Went went = saveown();
    pane_->setEnabled(false);
    if (went == Went::Declined) {
        message(notsavedtext(name_, "compiled"));
    } else if (went == Went::On && !refused(pane_->toPlainText().isEmpty())) {
        const BasicModel model{sim_.mcumodel, sim_.tables.gpraddrs, symbols_};
        const BasicFileRun run = compilebasicfile(folder_, name_, pane_->sourcetext(), model, sim_.clockfreq);
        if (!run.compiled.ok)
            error(run.compiled.message());
        else if (!run.writeerror.empty())
            error(run.writeerror);
        else
            message("The compilation process was successful.\r\nOutput saved as " + run.asmpath);
    }
    pane_->setEnabled(true);
    setcommandsenabled(true);
    pane_->setFocus();  // disabling the pane took the focus away
}

}  // namespace lurvex
