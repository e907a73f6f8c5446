/*
 * Adds the assembler view to the main window: a hidden monospaced editor laid over the buffer
 * area, with the Assembler1 and HexView1 actions wired to it. Assembler1Click asks AsmViewFor
 * about the current device; when there is nothing to show or it is unsupported it puts the checks
 * back, otherwise it covers GroupBox2 with the editor and fills it with AsmViewListing of the
 * active buffer set. HexView1Click hides the editor, enables Edit2 again and asks the window to
 * refresh. SetDown keeps tool buttons 12 and 13 in step with the actions.
 */
#include "programmer/app/ui/asm_view_form.h"

#include "platform/services.h"
#include "programmer/app/asm_view.h"
#include "programmer/app/ui/main_window.h"
#include "programmer/editor/ui/edit_widget.h"
#include "programmer/lang/lang.h"

#include <QAction>
#include <QGroupBox>
#include <QToolButton>

namespace brennik {

TAsmView::TAsmView(MainWindow& form) : QObject(&form), form_(form)
{
    setObjectName("AsmViewer");
    // Created on the group's parent, so it can take the group's geometry and lie over it.
    QWidget* area = form.GroupBox2->parentWidget();
    AsmView1 = new TzqEditWidget(area);
    AsmView1->setObjectName("AsmView1");
    QFont mono("Courier New");
    mono.setStyleHint(QFont::TypeWriter);
    mono.setPixelSize(13);
    AsmView1->setFont(mono);
    AsmView1->viewport()->setCursor(Qt::IBeamCursor);
    AsmView1->hide();

    QAction* assembler = form.Action("Assembler1");
    QAction* hex = form.Action("HexView1");
    assembler->setEnabled(true);
    connect(assembler, &QAction::triggered, this, &TAsmView::Assembler1Click);
    connect(hex, &QAction::triggered, this, &TAsmView::HexView1Click);
    // Only button 12 is made checkable here.
    if (auto* b = form.findChild<QToolButton*>("ToolButton12")) b->setCheckable(true);
}

void TAsmView::SetDown(bool assembler)
{
    if (auto* b = form_.findChild<QToolButton*>("ToolButton12")) b->setChecked(assembler);
    // The two buttons are always set to opposite states.
    if (auto* b = form_.findChild<QToolButton*>("ToolButton13")) b->setChecked(!assembler);
}

void TAsmView::Assembler1Click()
{
    const TDevice& device = form_.CurrentDevice;
    QAction* assembler = form_.Action("Assembler1");
    QAction* hex = form_.Action("HexView1");
    const AsmViewKind kind = AsmViewFor(device);
    if (kind == AsmViewKind::Nothing || kind == AsmViewKind::Unsupported) {
        // The radio group has moved the check already: put it back.
        const bool shown = AsmView1->isVisible();
        // Whether the editor is visible decides which view keeps the check.
        assembler->setChecked(shown);
        hex->setChecked(!shown);
        SetDown(shown);
        if (kind == AsmViewKind::Unsupported) platform::showWarning(LangText(125));
        return;
    }
    // Both actions and buttons are still set to the assembler side.
    if (AsmView1->isVisible()) {   // already shown: the listing is not rebuilt
        assembler->setChecked(true);
        SetDown(true);
        return;
    }
    assembler->setChecked(true);
    hex->setChecked(false);
    SetDown(true);
    // For Pic14 a status text stands while the listing is built and is cleared afterwards.
    if (kind == AsmViewKind::Pic14) form_.SetStatus(0, LangText(123));
    // Edit2 stays disabled while the listing is shown; HexView1Click enables it again.
    form_.Action("Edit2")->setEnabled(false);
    const QRect box = form_.GroupBox2->geometry();
    // The width is fixed at 621; position and height come from the group.
    AsmView1->setGeometry(box.x(), box.y(), 621, box.height());
    AsmView1->show();
    // Raised so it lies above the group box it covers.
    AsmView1->raise();
    const int set = form_.Buffers.ActiveBuffer;
    const std::vector<std::string> lines = AsmViewListing(device, form_.Buffers.CodeBuffer(set),
                                                          form_.Buffers.ConfigBuffer(set),
                                                          form_.Buffers.DataBuffer(set));
    std::string text;
    // Lines joined with CRLF, with none after the last.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) text += "\r\n";
        text += lines[i];
    }
    AsmView1->SetText(text);
    if (kind == AsmViewKind::Pic14) form_.SetStatus(0, "");
}

void TAsmView::HexView1Click()
{
    QAction* assembler = form_.Action("Assembler1");
    QAction* hex = form_.Action("HexView1");
    // With the listing hidden only the checks are set; no refresh runs.
    if (!AsmView1->isVisible()) {
        hex->setChecked(true);
        SetDown(false);
        return;
    }
    hex->setChecked(true);
    assembler->setChecked(false);
    SetDown(false);
    form_.Action("Edit2")->setEnabled(true);
    AsmView1->hide();
    form_.Refresh1Click();
}

}  // namespace brennik
