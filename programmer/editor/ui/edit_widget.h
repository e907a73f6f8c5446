// TzqEditWidget: the Qt widget of the editor control.  It owns a
// TzqCustomEdit (the model: text, caret, selection, bindings, undo) and only
// paints it and hands it events.  The gutter lies inside the viewport, so all
// pixel positions of the model hold for the viewport.
#pragma once

#include "programmer/editor/custom_edit.h"
#include "programmer/editor/edit_paint.h"
#include "programmer/editor/edit_print.h"
#include "programmer/editor/ui/qt_clipboard.h"
#include "programmer/editor/ui/text_drawer.h"

#include <QAbstractScrollArea>
#include <QPoint>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QLabel;
class QMenu;
class QMimeData;
class QPrinter;

namespace brennik {

class TzqEditWidget : public QAbstractScrollArea, private TzqEditView {
    Q_OBJECT
public:
    // A widget over a plain model of its own.
    explicit TzqEditWidget(QWidget* parent = nullptr);
    // A widget over a given model (for instance a subclass with its own
    // commands); the widget owns it.
    explicit TzqEditWidget(std::unique_ptr<TzqCustomEdit> model, QWidget* parent = nullptr);
    ~TzqEditWidget() override;

    TzqCustomEdit& Editor() { return *model_; }
    const TzqCustomEdit& Editor() const { return *model_; }

    // The text, lines separated by CR LF (Latin-1 bytes).
    void SetText(std::string_view text) { model_->SetText(text); }
    std::string Text() const { return model_->GetText(); }

    // The pop-up menu of a right click (not owned; none by default).
    void SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }
    QMenu* PopupMenu() const { return popupMenu_; }

    // Per-line colours: the handler may mark a line (1-based) special and
    // give its text and background colours.
    SpecialLineColorsHandler OnSpecialLineColors;

    // Prints the text (all, a range or the selection) on a printer or, with
    // the printer's output file name set, into a PDF file; font: the
    // widget's when none is given.  False when the job was aborted.
    bool Print(QPrinter& printer, const TzqPrintOptions& options, const QFont* font = nullptr);
    // Raised when printing starts, at every page and when it is finished;
    // a handler may abort the job.
    PrintStatusHandler OnPrintStatus;

    // The measured cell; the model gets it whenever the font changes.
    const TzqTextDrawer& Drawer() const { return drawer_; }

    // One round of the drag-select auto-scroll (its timer calls it).
    void AutoScrollTick();
    bool AutoScrolling() const { return autoScroll_.isActive(); }
    // The painted caret: its rectangle in viewport pixels and whether it shows.
    QRect CaretRect() const { return caretRect_; }
    bool CaretShown() const { return caretVisible_ && hasFocus(); }

signals:
    // Files dropped on the editor (with zqeoDropFiles): every name and the
    // drop point in viewport pixels.
    void filesDropped(QPoint pos, QStringList files);
    // A left click (press and release) and a double click.
    void clicked();
    void doubleClicked();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    // Runs a drag of the selection; returns the action the drop took.
    virtual Qt::DropAction ExecDrag(QMimeData* data);

private:
    // TzqEditView
    bool IsVisible() const override { return isVisible(); }
    bool HasFocus() const override { return hasFocus(); }
    void Invalidate(const EditRect& rect) override;
    void InvalidateAll() override;
    void ScrollContents(int dy) override;
    void SetScrollBar(bool vertical, const ScrollBarInfo& info) override;
    void PlaceCaret(int x, int y, bool visible) override;

    void Init();
    void ApplyScrollBarPolicy();
    void FontChanged();
    void PaintGutter(QPainter& p, const QRect& clip, const PaintRange& range);
    void PaintTextArea(QPainter& p, QRect clip, const PaintRange& range);
    void ScrollBarAction(bool vertical, int action);
    void StartTextDrag();
    bool BindingWanted(const QKeyEvent* e) const;
    QColor Resolve(EditColor c) const { return ResolveEditColor(c, palette()); }

    std::unique_ptr<TzqCustomEdit> model_;
    QtEditClipboard clipboard_;
    TzqTextDrawer drawer_;
    QMenu* popupMenu_ = nullptr;
    QRect caretRect_;
    bool caretVisible_ = false;
    bool blinkOn_ = true;
    QTimer blink_;
    QTimer autoScroll_;
    QPoint lastMouse_;
    bool settingBars_ = false;
    QLabel* scrollHint_ = nullptr;   // "TopLine: n" while the thumb is dragged
};

}  // namespace brennik
