#include "programmer/app/ui/crd_upload_form.h"

#include "platform/services.h"
#include "platform/user_file.h"
#include "programmer/app/file_messages.h"
#include "programmer/app/settings.h"
#include "programmer/app/ui/held_focus.h"
#include "programmer/app/ui/language_apply.h"
#include "programmer/app/ui/progress_adapter.h"
#include "programmer/app/ui/progress_form.h"
#include "programmer/editor/ui/edit_widget.h"
#include "programmer/hardware/commands/crd_upload.h"
#include "programmer/lang/file_texts.h"
#include "programmer/lang/lang.h"

#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QPushButton>

namespace brennik {

CrdFormGeometry CrdFormLayout(int width, int height)
{
    CrdFormGeometry g;
    g.GroupBox1 = QRect(8, 8, width - 16, height - 57);
    g.ListBox1 = QRect(8, 20, g.GroupBox1.width() - 16, g.GroupBox1.height() - 28);
    g.Button1 = QRect(8, height - 37, 112, 25);   // "Open File..." in every language
    g.Button2 = QRect(width - 88, height - 37, 80, 25);
    return g;
}

CrdUploadWindow::CrdUploadWindow(ProgressWindow& progress, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMaximizeButtonHint),
      progress_(progress)
{
    setObjectName("Form20");
    setWindowTitle("CRD Upload");
    setFont(FormFont());
    GroupBox1 = new QGroupBox("CRD File", this);
    GroupBox1->setObjectName("GroupBox1");
    ListBox1 = new TzqEditWidget(GroupBox1);
    ListBox1->setObjectName("ListBox1");
    TzqCustomEdit& e = ListBox1->Editor();
    e.Gutter().SetWidth(0);
    e.SetReadOnly(true);
    QFont mono("Courier New");
    mono.setStyleHint(QFont::TypeWriter);
    mono.setPixelSize(13);
    ListBox1->setFont(mono);
    Button1 = new QPushButton("Open File...", this);
    Button1->setObjectName("Button1");
    Button2 = new QPushButton("Upload", this);
    Button2->setObjectName("Button2");
    connect(Button1, &QPushButton::clicked, this, &CrdUploadWindow::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &CrdUploadWindow::Button2Click);
    ApplyLanguage(this, CurrentLanguage());
    setMinimumSize(kCrdFormWidth, kCrdFormHeight);
    resize(kCrdFormWidth, kCrdFormHeight);
}

void CrdUploadWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const CrdFormGeometry g = CrdFormLayout(width(), height());
    GroupBox1->setGeometry(g.GroupBox1);
    ListBox1->setGeometry(g.ListBox1);
    Button1->setGeometry(g.Button1);
    Button2->setGeometry(g.Button2);
}

void CrdUploadWindow::Button1Click()
{
    Settings settings;
    std::string folder = settings.ReadString("InitDir2", "");
    if (folder.empty()) folder = settings.String("InitDir");
    std::string path;
    if (FileDialog) {
        path = FileDialog(folder);
    } else {
        QFileDialog d(this);
        d.setAcceptMode(QFileDialog::AcceptOpen);
        d.setFileMode(QFileDialog::ExistingFile);
        d.setNameFilters({"CRD files (*.crd)", "Any file (*)"});
        d.setDirectory(QString::fromStdString(folder));
        if (d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty())
            path = d.selectedFiles().first().toStdString();
    }
    if (path.empty() || !LoadFile(path)) return;
    if (const size_t slash = path.find_last_of('/'); slash != std::string::npos && slash > 0)
        Settings().WriteString("InitDir2", path.substr(0, slash));
}

bool CrdUploadWindow::LoadFile(const std::string& path)
{
    const platform::UserFile file = platform::ReadUserFile(path);
    if (!file.ok()) {
        platform::showError(LangText(86) + Say(kCannotOpenFile, {QuotedFileName(path), file.reason}));
        return false;
    }
    lines_.clear();
    std::string view;
    size_t start = 0;
    while (start < file.bytes.size()) {
        size_t end = file.bytes.find('\n', start);
        if (end == std::string::npos) end = file.bytes.size();
        std::string line = file.bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!lines_.empty()) view += "\r\n";
        view += line;
        lines_.push_back(std::move(line));
        start = end + 1;
    }
    ListBox1->SetText(view);
    return true;
}

void CrdUploadWindow::Button2Click()
{
    // The window waits for the upload, then takes input again with the
    // focus where it was.
    DisabledWhile waiting(this);
    ProgressWindowAdapter progress(progress_);
    ProgressOverModal above(&progress_, this);
    RunCrdUpload(Card, lines_, progress, [] { WaitForMessages(); });
}

}  // namespace brennik
