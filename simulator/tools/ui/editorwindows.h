// The assembler editor (Form17) and the BASIC editor (Form16).  Each window
// keeps its own document's full path; saves replace the file whole (see
// savetextfile), in the encoding and with the line ends it was read with
// (see sourceencoding.h), and a failure is reported with the file's name
// and the system's reason.  The window's shortcuts win over the pane's own keys
// (Ctrl+A is Assemble, not select-all).
#pragma once

#include "platform/services.h"
#include "simulator/tools/basicformat.h"
#include "simulator/tools/configbits.h"
#include "simulator/tools/editorlayout.h"
#include "simulator/tools/sourcefiles.h"
#include "simulator/tools/ui/sourcepane.h"
#include "simulator/tools/ui/statusline.h"
#include "simulator/windows/windowframe.h"

#include <QDialog>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QFileSystemWatcher;
class QGroupBox;
class QLabel;
class QMenuBar;
class QRadioButton;
class QScrollBar;
class QTimer;

namespace lurvex {

// The file dialogs the editors ask through; the scripted double answers tests.
class EditorDialogs {
public:
    virtual ~EditorDialogs() = default;
    virtual std::optional<std::string> openfile(const std::string& title, const std::string& filter,
                                                const std::string& folder) = 0;
    virtual std::optional<std::string> savefile(const std::string& title, const std::string& filter,
                                                const std::string& folder) = 0;
    // Shows a configuration dialog modally; false when closed other than by Close.
    virtual bool configdialog(QDialog& d) = 0;
    // The question before changed text is discarded.
    virtual SaveAnswer asksave(const std::string& text) = 0;
    // The question when both the window's text and its file have changed.
    virtual DiskAnswer askdisk(const std::string& text) = 0;
};

// The program's shared question box before changed text is discarded, its
// buttons in the program's own words whatever the desktop's theme calls
// them; Escape and the close box answer Cancel.
SaveAnswer savequestionbox(const std::string& text);

// A scripted double's answer to a question: the question recorded in
// `asked`, the answer the next one queued, or `unscripted` when none is.
template <typename Answer>
Answer scriptedanswer(const std::string& question, std::vector<std::string>& asked, std::deque<Answer>& answers,
                      Answer unscripted)
{
    asked.push_back(question);
    if (answers.empty()) return unscripted;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
}

class ScriptedEditorDialogs final : public EditorDialogs {
public:
    std::deque<std::optional<std::string>> opens, saves;  // empty: cancel
    std::function<bool(QDialog&)> config;                 // unset: closed without Close
    // Unscripted questions answer Discard, as for a window of scratch text.
    std::deque<SaveAnswer> saveanswers;
    std::vector<std::string> savequestions;
    // Unscripted, the question about a changed file answers Cancel.
    std::deque<DiskAnswer> diskanswers;
    std::vector<std::string> diskquestions;
    // Runs while that question is up (another program writing meanwhile).
    std::function<void()> duringdiskquestion;
    std::optional<std::string> openfile(const std::string&, const std::string&, const std::string&) override;
    std::optional<std::string> savefile(const std::string&, const std::string&, const std::string&) override;
    bool configdialog(QDialog& d) override { return config ? config(d) : false; }
    SaveAnswer asksave(const std::string& text) override;
    DiskAnswer askdisk(const std::string& text) override;
};

// The program's question box about a file changed under a changed window:
// Keep Mine, Take the File's, Cancel (also Escape and the close box).
DiskAnswer diskquestionbox(const std::string& text);

EditorDialogs& editordialogs();
void seteditordialogs(EditorDialogs* d);  // nullptr: the Qt dialogs

// One configuration-bits dialog built from its table.
class ConfigDialog : public QDialog {
public:
    ConfigDialog(const ConfigDialogTable& table, int32_t configword, QWidget* parent = nullptr);
    // The option buttons, per group, in table order.
    const std::vector<std::vector<QRadioButton*>>& options() const { return options_; }
    int32_t word() const;  // what Close builds
    QPushButton* closebutton() const { return close_; }

private:
    const ConfigDialogTable& table_;
    std::vector<std::vector<QRadioButton*>> options_;
    QPushButton* close_;
};

class SourceEditor : public ViewerFrame {
public:
    struct Kind {
        Window window;
        const char* prefix;     // "Assembler - "
        const char* extension;  // ".asm"
        const char* opentitle;
        const char* savetitle;
        const char* filter;
        Writer writer;  // its saves, as another window would name them
    };
    SourceEditor(Simulator& s, const Kind& kind, SourcePane::Rewrite rewrite, SourcePane::Spans spans);

    SourcePane* pane() const { return pane_; }
    std::string caption() const;
    // Whether the text differs from the one last opened, saved or cleared.
    bool changed() const { return pane_->sourcetext() != unchanged_; }
    // Before text that is nowhere else is discarded (`why`): changed text,
    // or text whose file is gone or cannot be read.  The question, then a
    // save when the answer is Save (Save As for a file that cannot be
    // read).  False keeps everything as it is: Cancel, or a save that
    // failed or was cancelled.  Text that is on disk asks nothing.
    using Asker = std::function<SaveAnswer(const std::string& question)>;
    bool keepwork(Discarding why, const Asker& ask);
    bool keepwork(Discarding why);  // asked through the editors' dialogs
    // Closes the window without its question, which the caller has asked.
    void closeasked();
    std::string path() const { return folder_ + name_; }  // "" when untitled
    QAction* action(const char* name) const;
    // The line below the text where the window says what it did on its own.
    StatusLine* statusline() const { return status_; }

    // The window follows its file on disk.  It compares the file with what
    // it last read or wrote there when the file or its folder changes (a
    // watcher), when the window becomes active, before every save to the
    // file (Save, Save As onto it, Assemble, Compile, a close's Save) and
    // once more right before the saved file takes its place.  A file
    // written by something else (the BASIC compiler, another program) is
    // taken into an unchanged window, with a note in the status line that
    // names the writer when it is one of the program's own.  A changed
    // window notes that the file differs, and the save asks (keep its text,
    // take the file's, or cancel, which stops the save): the question comes
    // only with a command, which then goes on, never by itself while the
    // user types.  A file that is gone is noted; the window keeps its text.
    // A file that cannot be read is noted, and no save writes over it.
    // Returns false when a save must not go on.
    bool followdisk(bool saving);

    void menunew();
    void menuopen();
    bool menusave();
    bool menusaveas();
    void menuprint();

protected:
    void setup() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Refusals of the commands that need a saved, non-empty document.
    bool refused(bool empty);
    // How a save ended: written (or free to go on), refused with a message
    // that says why, or stopped by the user's answer to a question.
    enum class Went { On, Refused, Declined };
    // Writes the text to the document's file; `compare`: only over the file
    // as the window knows it (see followdisk), and over a file whose bytes
    // are no text only when the user says so.
    Went writedocument(bool compare = true);
    // The look before a save, then the save: Save, Assemble, Compile.
    Went saveown();
    // The window's message boxes, titled as all of the program's.
    platform::MessageAnswer box(platform::MessageKind kind, const std::string& text,
                                platform::MessageButtons buttons = platform::MessageButtons::Ok);
    void message(const std::string& text);
    void error(const std::string& text);
    QAction* addaction(QMenu* menu, const char* name, const char* text, QKeySequence key, std::function<void()> f);
    bool event(QEvent* event) override;
    // Puts the status line at the bottom of the window, below its panes.
    void addstatusline();
    // The menus and their keys, off while the assembler or compiler runs.
    void setcommandsenabled(bool on);
    // Prints `body` (CR LF lines) under `title` in `font`; a cancelled
    // dialog or a printer that fails ends the command without a message.
    void printdocument(const std::string& title, const std::string& body, const QFont& font);
    virtual void cleared() {}

    Kind kind_;
    QMenuBar* menubar_;
    SourcePane* pane_;
    std::string folder_;  // this document's own folder, with its final '/'
    std::string name_;    // "" when untitled
    TextForm form_;  // how the file is written back: as it was read
    std::optional<NotText> nottext_;  // the text was read from bytes that are no text, not written since
    std::string unchanged_;  // the text as opened, saved or cleared
    std::vector<QAction*> actions_;
    bool asked_ = false;  // the close's question was asked by the caller

private:
    // Shows a file's bytes as the document's text, as opened or saved.
    void showfile(const DiskFile& file);
    // The text is the file's as written (`bytes`).
    void wrote(const std::string& text, std::string bytes);
    void watch();  // the watcher on the document's file and its folder
    void diskevent();
    // What the window does about a look at its file (`seen`, or a new look).
    Went settle(bool saving, const DiskLook* seen = nullptr);
    // The question before the window's text is written over a file whose
    // bytes are no text; true for Yes.
    bool writeovernottext();
    // The status line after an event of the file.
    void shownote(DiskEvent event, Writer who = Writer::Unknown, std::string_view reason = {});

    StatusLine* status_;
    QFileSystemWatcher* watcher_;
    QTimer* disktimer_;  // gathers the watcher's signals of one write
    DiskFile disk_;      // the file as this window last read or wrote it
    DiskStatus diskstatus_;  // what the status line says of it
    int reads_ = 0;      // counts the texts shown from the file
    bool following_ = false;
};

// The source pane above the output pane, split by a scroll bar at the right
// edge whose value (0..100) is the source pane's share of the height.  The
// size and the splitter value are kept between openings.
class AsmEditor final : public SourceEditor {
public:
    explicit AsmEditor(Simulator& s);
    QPlainTextEdit* output() const { return output_; }
    QScrollBar* splitter() const { return splitter_; }
    QWidget* client() const { return client_; }
    QGroupBox* progressframe() const { return frame_; }
    QLabel* steplabel() const { return label1_; }
    QLabel* linelabel() const { return label2_; }
    void menuassemble();
    void menunocolors();
    void menuconfig();
    void menuprint2();

protected:
    void setup() override;
    void cleared() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relayout();
    AsmWindowSize currentsize() const;

    QWidget* client_;
    QPlainTextEdit* output_;
    QScrollBar* splitter_;
    QGroupBox* frame_;
    QLabel* label1_;
    QLabel* label2_;
};

class BasicEditor final : public SourceEditor {
public:
    explicit BasicEditor(Simulator& s);
    void menucompile();
    const std::vector<BasicKeyword>& keywords() const { return keywords_; }
    const std::vector<BasicSymbol>& symbols() const { return symbols_; }

protected:
    void setup() override;

private:
    std::vector<BasicKeyword> keywords_;
    std::vector<BasicSymbol> symbols_;
};

}  // namespace lurvex
