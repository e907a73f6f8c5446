// "Compare" of the Buffer menu: the active buffer's code words against
// another buffer's, stepping through the differences in the code view with
// the other buffer's line shown in a strip below the differing one.
#include "platform/services.h"
#include "programmer/app/buffer_compare.h"
#include "programmer/app/ui/compare_forms.h"
#include "programmer/app/ui/main_window.h"
#include "programmer/editor/ui/edit_widget.h"
#include "programmer/editor/ui/qt_code_page.h"

#include <QLineEdit>
#include <QPointer>

namespace brennik {

void MainWindow::BuildCompare()
{
    CompareForm = new CompareChooser(this);
    CompareStepForm = new CompareStepper(this);
    // The strip sits on the window itself, above the views, so it keeps its
    // colours while the views are disabled.
    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    Panel1->hide();
    Edit4 = new QLineEdit(Panel1);
    Edit4->setObjectName("Edit4");
    Edit4->setReadOnly(true);
    Edit4->setFocusPolicy(Qt::NoFocus);
    QFont mono("Courier New");
    mono.setStyleHint(QFont::TypeWriter);
    mono.setPixelSize(13);
    mono.setBold(true);
    Edit4->setFont(mono);
}

bool MainWindow::ShowDifference(int word, int other)
{
    const TCompareStep step = CompareStepAt(word);
    SetMainEnabled(false);
    TzqCustomEdit& e = RichEdit1->Editor();
    // The four digits of the word; then the view scrolls to where the step
    // puts it (placing the caret alone may scroll it elsewhere).
    const EditPoint start{step.SelStart.Column, step.SelStart.Line};
    e.SetCaretPoint(start);
    e.CollapseSelectionAt(start);
    e.MoveSelectionEnd({step.SelEnd.Column, step.SelEnd.Line});
    e.SetTopLine(step.TopLine);
    update();

    const QPoint view = RichEdit1->mapTo(this, QPoint(0, 0));
    const QPoint rows = RichEdit1->viewport()->mapTo(this, QPoint(0, 0));
    Panel1->setGeometry(view.x() + 2, StripTop(step, rows.y(), e.LineHeight()), 450, 22);
    Edit4->setGeometry(0, 0, Panel1->width(), Panel1->height() - 1);
    // Its characters as the code view draws them.
    Edit4->setText(DrawnText(StripText(Buffers.CodeBuffer(other), step.Line, CurrentDevice.BlankValue)));
    Edit4->setCursorPosition(0);

    CompareStepForm->show();
    CompareStepForm->NextRequested = false;
    CompareStepForm->StopRequested = false;
    QPalette colours = Edit4->palette();
    colours.setColor(QPalette::Base, colours.color(QPalette::ToolTipBase));
    colours.setColor(QPalette::Text, Qt::red);
    Edit4->setPalette(colours);
    Panel1->show();
    Panel1->raise();
    return CompareStepper::WaitForNext(CompareStepForm);
}

void MainWindow::Compare1Click()
{
    if (!CompareForm) return;
    const int active = Buffers.ActiveBuffer;
    CompareForm->Prepare(CompareChoice(active));
    if (ExecDialog(*CompareForm) != QDialog::Accepted) return;
    const int other = CompareForm->Chosen();

    CompareStepForm->setWindowTitle(CompareForm->windowTitle());
    CompareStepForm->move(x() + 500, y() + 90);
    // The window may go while a difference waits for Next: from then on
    // nothing of it is touched.
    QPointer<MainWindow> self(this);
    // The code view is disabled with the window while stepping, but keeps
    // its colours so the differing word stays readable.
    const QPalette codeColours = RichEdit1->palette();
    QPalette stepping = codeColours;
    for (int role = 0; role < QPalette::NColorRoles; ++role)
        stepping.setBrush(QPalette::Disabled, QPalette::ColorRole(role),
                          codeColours.brush(QPalette::Active, QPalette::ColorRole(role)));
    RichEdit1->setPalette(stepping);
    const int shown = RunCompare(Buffers.CodeBuffer(active), Buffers.CodeBuffer(other), ComparedWords(CurrentDevice),
                                 [&](int word) { return ShowDifference(word, other) && self; });
    if (!self) return;
    RichEdit1->setPalette(codeColours);
    Panel1->hide();
    CompareStepForm->hide();
    SetMainEnabled(true);
    TzqCustomEdit& e = RichEdit1->Editor();
    e.CollapseSelectionAt({1, 1});
    e.SetCaretPoint({1, 1});
    platform::showInformation(CompareEndMessage(shown));
}

}  // namespace brennik
