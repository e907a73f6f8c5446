#include "programmer/editor/ui/edit_widget.h"

#include "programmer/editor/ui/qt_code_page.h"
#include "programmer/editor/ui/qt_keys.h"
#include "programmer/editor/ui/qt_print.h"

#include <QApplication>
#include <QDrag>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QToolTip>
#include <QUrl>

#include <algorithm>

namespace brennik {

namespace {

// The editor whose selection is being dragged, while its drag runs.
TzqEditWidget* g_dragSource = nullptr;

TzqMouseButton ButtonOf(Qt::MouseButton b)
{
    switch (b) {
    case Qt::RightButton: return TzqMouseButton::mbRight;
    case Qt::MiddleButton: return TzqMouseButton::mbMiddle;
    default: return TzqMouseButton::mbLeft;
    }
}

// The scroll bars' actions as the model's scroll codes; -1 for none.
int ScrollCodeOf(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return sbLineUp;
    case QAbstractSlider::SliderSingleStepAdd: return sbLineDown;
    case QAbstractSlider::SliderPageStepSub: return sbPageUp;
    case QAbstractSlider::SliderPageStepAdd: return sbPageDown;
    case QAbstractSlider::SliderMove: return sbThumbTrack;
    case QAbstractSlider::SliderToMinimum: return sbTop;
    case QAbstractSlider::SliderToMaximum: return sbBottom;
    default: return -1;
    }
}

}  // namespace

TzqEditWidget::TzqEditWidget(QWidget* parent) : TzqEditWidget(nullptr, parent) {}

TzqEditWidget::TzqEditWidget(std::unique_ptr<TzqCustomEdit> model, QWidget* parent)
    : QAbstractScrollArea(parent), model_(model ? std::move(model) : std::make_unique<TzqCustomEdit>())
{
    Init();
}

TzqEditWidget::~TzqEditWidget()
{
    if (g_dragSource == this)
        g_dragSource = nullptr;
    model_->SetView(nullptr);
    model_->SetClipboard(nullptr);
}

void TzqEditWidget::Init()
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    viewport()->setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    model_->SetClipboard(&clipboard_);
    model_->SetView(this);
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { ScrollBarAction(true, action); });
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { ScrollBarAction(false, action); });
    connect(verticalScrollBar(), &QAbstractSlider::sliderReleased, this, [this] {
        model_->VScroll(sbEndScroll, 0);
        if (scrollHint_) scrollHint_->hide();
    });
    blink_.setInterval(std::max(100, QApplication::cursorFlashTime() / 2));
    connect(&blink_, &QTimer::timeout, this, [this] {
        blinkOn_ = !blinkOn_;
        viewport()->update(caretRect_);
    });
    autoScroll_.setSingleShot(true);
    connect(&autoScroll_, &QTimer::timeout, this, &TzqEditWidget::AutoScrollTick);
    FontChanged();
}

// ---------------------------------------------------------------- view

void TzqEditWidget::Invalidate(const EditRect& r)
{
    viewport()->update(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
}

void TzqEditWidget::InvalidateAll()
{
    ApplyScrollBarPolicy();
    viewport()->update();
}

void TzqEditWidget::ApplyScrollBarPolicy()
{
    const TzqScrollStyle bars = model_->ScrollBars();
    const bool v = bars == TzqScrollStyle::ssVertical || bars == TzqScrollStyle::ssBoth;
    const bool h = bars == TzqScrollStyle::ssHorizontal || bars == TzqScrollStyle::ssBoth;
    const auto policy = [](bool on) { return on ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff; };
    if (verticalScrollBarPolicy() != policy(v))
        setVerticalScrollBarPolicy(policy(v));
    if (horizontalScrollBarPolicy() != policy(h))
        setHorizontalScrollBarPolicy(policy(h));
}

void TzqEditWidget::ScrollContents(int dy)
{
    viewport()->scroll(0, dy);
    // The caret's pixels moved with the text; the model places it again.
    viewport()->update(caretRect_.translated(0, dy));
}

void TzqEditWidget::SetScrollBar(bool vertical, const ScrollBarInfo& info)
{
    QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
    settingBars_ = true;
    // The model's maximum includes the page; Qt's is the last position.
    const int max = std::max(info.min, info.max - std::max(info.page, 1) + 1);
    bar->setRange(info.min, max);
    bar->setPageStep(std::max(info.page, 1));
    bar->setSingleStep(1);
    bar->setValue(info.pos);
    bar->setSliderPosition(info.pos);
    bar->setEnabled(max > info.min);
    settingBars_ = false;
}

void TzqEditWidget::PlaceCaret(int x, int y, bool visible)
{
    const CaretShape shape = model_->CurrentCaretShape();
    QRect r(x, y, shape.width, shape.height);
    if (r != caretRect_ || visible != caretVisible_) {
        viewport()->update(caretRect_);
        caretRect_ = r;
        caretVisible_ = visible;
        blinkOn_ = true;
        if (blink_.isActive())
            blink_.start();  // a moved caret shows at once
        viewport()->update(caretRect_);
    }
}

void TzqEditWidget::scrollContentsBy(int, int)
{
    // The model scrolls the pixels itself (ScrollContents).
}

void TzqEditWidget::ScrollBarAction(bool vertical, int action)
{
    if (settingBars_)
        return;
    QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
    const int code = ScrollCodeOf(action);
    if (code < 0)
        return;
    const int pos = bar->sliderPosition();
    if (vertical) {
        model_->VScroll(code, pos);
        bar->setSliderPosition(model_->VertScrollInfo().pos);
        if (code == sbThumbTrack && model_->HasOption(zqeoShowScrollHint)) {
            // A hint window of its own, placed exactly: its top left 4 pixels
            // left of the text area's right edge less its width, 10 below
            // the top (a tool tip would be moved by the style's offset).
            if (!scrollHint_) {
                scrollHint_ = new QLabel(this, Qt::ToolTip | Qt::BypassGraphicsProxyWidget);
                scrollHint_->setObjectName("ScrollHint");
                scrollHint_->setPalette(QToolTip::palette());
                scrollHint_->setFont(QToolTip::font());
                scrollHint_->setFrameStyle(QFrame::Box | QFrame::Plain);
                scrollHint_->setMargin(1);
            }
            scrollHint_->setText(QStringLiteral("TopLine: %1").arg(model_->TopLine()));
            const QSize size(std::min(200, scrollHint_->sizeHint().width()), scrollHint_->sizeHint().height());
            scrollHint_->setGeometry(
                QRect(viewport()->mapToGlobal(QPoint(viewport()->width() - size.width() - 4, 10)), size));
            scrollHint_->show();
            scrollHint_->repaint();
        }
    } else {
        model_->HScroll(code, pos);
        bar->setSliderPosition(model_->HorzScrollInfo().pos);
    }
}

// ---------------------------------------------------------------- fonts and size

void TzqEditWidget::FontChanged()
{
    drawer_.SetFont(font());
    model_->SetCharMetrics(drawer_.CharWidth(), drawer_.CellHeight());
    model_->RefreshCaret();
}

void TzqEditWidget::changeEvent(QEvent* e)
{
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        FontChanged();
    else if (e->type() == QEvent::PaletteChange)
        viewport()->update();
}

void TzqEditWidget::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    ApplyScrollBarPolicy();
    model_->SetClientSize(viewport()->width(), viewport()->height());
    model_->RefreshCaret();
}

// ---------------------------------------------------------------- painting

void TzqEditWidget::paintEvent(QPaintEvent* e)
{
    QPainter p(viewport());
    const QRect clip = e->rect();
    const EditRect c{clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1};
    const PaintRange range = RangeForClip(*model_, c);
    const int gutter = model_->GutterWidth();
    if (clip.left() < gutter)
        PaintGutter(p, QRect(QPoint(clip.left(), clip.top()), QPoint(std::min(clip.right(), gutter - 1), clip.bottom())),
                    range);
    if (gutter <= clip.right())
        PaintTextArea(p, QRect(QPoint(std::max(clip.left(), gutter), clip.top()), clip.bottomRight()), range);
    if (caretVisible_ && blinkOn_ && hasFocus() && caretRect_.intersects(clip)) {
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(caretRect_, Qt::white);
    }
}

void TzqEditWidget::PaintGutter(QPainter& p, const QRect& clip, const PaintRange& range)
{
    const TzqCustomEdit& m = *model_;
    const TzqGutter& g = m.Gutter();
    const QColor back = Resolve(g.Color());
    p.fillRect(clip, back);
    const int lh = m.LineHeight(), gw = m.GutterWidth();
    if (g.ShowLineNumbers()) {
        const QColor fg = palette().color(QPalette::Text);
        for (int line = range.firstLine; line <= range.lastLine; ++line)
            drawer_.DrawChars(p, g.LeftOffset(), (line - m.TopLine()) * lh, g.LineNumberText(line), fg);
    }
    if (clip.right() >= gw - 2) {
        p.setPen(Resolve(clBtnHighlight));
        p.drawLine(gw - 2, clip.top(), gw - 2, clip.bottom());
        p.setPen(Resolve(clBtnShadow));
        p.drawLine(gw - 1, clip.top(), gw - 1, clip.bottom());
    }
    // Bookmark glyphs: other marks first, bookmarks over them; several
    // marks on one line stand side by side.
    if (!m.BookMarkOptions().GlyphsVisible())
        return;
    std::vector<int> offsets(size_t(std::max(m.VisibleRows() + 1, 1)), 0);
    for (int pass = 0; pass < 2; ++pass) {
        for (int n = 0; n < 10; ++n) {
            const auto& mark = m.Mark(n);
            if (!mark || !mark->Visible || mark->IsBookmark() != (pass == 1))
                continue;
            if (mark->Line < range.firstLine || mark->Line > range.lastLine || mark->ImageIndex > 9)
                continue;
            const int row = mark->Line - m.TopLine();
            if (row < 0 || size_t(row) >= offsets.size())
                continue;
            const int x = m.BookMarkOptions().LeftMargin() + offsets[size_t(row)];
            const QRect box(x, row * lh + 1, std::min(12, lh - 2), lh - 2);
            p.fillRect(box, QColor(0xFF, 0xFF, 0xC0));
            p.setPen(Qt::black);
            p.drawRect(box.adjusted(0, 0, -1, -1));
            p.drawText(box, Qt::AlignCenter, QString::number(mark->ImageIndex));
            offsets[size_t(row)] += m.BookMarkOptions().Xoffset();
        }
    }
}

void TzqEditWidget::PaintTextArea(QPainter& p, QRect clip, const PaintRange& range)
{
    TzqCustomEdit& m = *model_;
    const int gw = m.GutterWidth(), cw = m.CharWidth(), lh = m.LineHeight();
    const QColor back = Resolve(m.Color());
    const int edgeX = m.RightEdge() > 0 ? m.RightEdge() * cw + m.TextOffset() : -1;
    const bool edge = edgeX >= 0 && clip.left() <= edgeX && edgeX <= clip.right();
    if (clip.left() < gw + 2) {
        p.fillRect(QRect(QPoint(clip.left(), clip.top()), QPoint(gw + 1, clip.bottom())), back);
        clip.setLeft(gw + 2);
        if (clip.isEmpty())
            return;
    }
    // The left pixel of a 1-based column.
    auto colX = [&](int col) { return (col - 1) * cw + m.TextOffset(); };
    const PaintSelection sel = SelectionForPaint(m, hasFocus());
    const HexDrawState& hex = m.HexState();
    const QColor split = Resolve(hex.splitColor), charColor = Resolve(hex.charColor);
    const QColor runText = Resolve(hex.runTextColor), runBack = Resolve(hex.runBackColor);
    bool armedDrawn = false;
    std::string expanded;
    for (int line = range.firstLine; line <= range.lastLine; ++line) {
        const std::string& raw = m.Lines()[line - 1];
        int tabAt = 0;
        const std::string* text = &raw;
        if (FindFirstTab(raw, tabAt)) {
            expanded = ExpandTabs(raw, m.TabWidth());
            text = &expanded;
        }
        const int top = (line - m.TopLine()) * lh;
        const LineColors colors = ColorsForLine(m, line, OnSpecialLineColors);
        const QColor fg = Resolve(colors.fg), bg = Resolve(colors.bg);
        const QColor selFg = Resolve(colors.selFg), selBg = Resolve(colors.selBg);
        for (const PaintPiece& piece : LinePieces(sel, line, range.firstColumn, range.lastColumn)) {
            QRect r(QPoint(colX(piece.first), top), QPoint(colX(piece.last + 1) - 1, top + lh - 1));
            r = r.intersected(QRect(QPoint(clip.left(), top), QPoint(clip.right(), top + lh - 1)));
            if (r.isEmpty())
                continue;
            TzqTextDrawer::Piece dp;
            dp.text = text;
            dp.lineIndex = line - 1;
            dp.row = line - m.TopLine();
            dp.firstColumn = piece.first - 1;
            dp.columnCount = piece.last - piece.first + 1;
            dp.column0X = m.TextOffset();
            dp.rect = r;
            dp.fg = piece.selected ? selFg : fg;
            dp.bg = piece.selected ? selBg : bg;
            dp.selected = piece.selected;
            armedDrawn |= drawer_.DrawPiece(p, dp, hex, m.ScrollColumn() - 1, split, charColor, runText, runBack);
        }
        if (edge) {
            p.setPen(Resolve(m.RightEdgeColor()));
            p.drawLine(edgeX, top, edgeX, top + lh);
        }
    }
    if (armedDrawn)
        m.DisarmCharHighlight();
    const int below = (range.lastLine - m.TopLine() + 1) * lh;
    if (below <= clip.bottom()) {
        p.fillRect(QRect(QPoint(clip.left(), std::max(below, clip.top())), clip.bottomRight()), back);
        if (edge) {
            p.setPen(Resolve(m.RightEdgeColor()));
            p.drawLine(edgeX, std::max(below, clip.top()), edgeX, clip.bottom() + 1);
        }
    }
}

// ---------------------------------------------------------------- keys

bool TzqEditWidget::BindingWanted(const QKeyEvent* e) const
{
    const uint16_t key = BindingKeyFromEvent(*e);
    if (key == 0)
        return false;
    const TShiftState shift = BindingShiftFromQt(e->modifiers());
    TzqKeyStrokes& keys = const_cast<TzqCustomEdit&>(*model_).Keystrokes();
    const KeyCommandTranslator& t = model_->KeyTranslator();
    if (t.LastKey() != 0 && keys.IndexOfKeyPair(t.LastKey(), t.LastShift(), key, shift) >= 0)
        return true;
    return keys.IndexOfKey(key, shift) >= 0;
}

bool TzqEditWidget::event(QEvent* e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        // The editor's own bindings and typed characters win over the
        // window's shortcuts.
        auto* ke = static_cast<QKeyEvent*>(e);
        const bool typed = !ke->text().isEmpty() && ke->text().at(0).unicode() >= 0x20 &&
                           !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (BindingWanted(ke) || typed) {
            e->accept();
            return true;
        }
    } else if (e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if ((ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) && model_->WantTabs()) {
            // The editor takes Tab instead of the focus chain: a binding, else a typed tab.
            if (!model_->KeyDown(BindingKeyFromEvent(*ke), BindingShiftFromQt(ke->modifiers())) &&
                ke->key() == Qt::Key_Tab)
                model_->KeyPress('\t');
            ke->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

void TzqEditWidget::keyPressEvent(QKeyEvent* e)
{
    const uint16_t key = BindingKeyFromEvent(*e);
    if (popupMenu_ && OpensPopupMenu(key, BindingShiftFromQt(e->modifiers()))) {
        // As the Menu key: a keyboard request, the menu at the caret.
        const QPoint at = inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QContextMenuEvent request(QContextMenuEvent::Keyboard, at, mapToGlobal(at), e->modifiers());
        QCoreApplication::sendEvent(this, &request);
        e->accept();
        return;
    }
    if (key != 0 && model_->KeyDown(key, BindingShiftFromQt(e->modifiers()))) {
        e->accept();
        return;
    }
    const QString text = e->text();
    const int typed = TypedCharFromQt(e->key(), e->modifiers(), text.isEmpty() ? u'\0' : text.at(0).unicode());
    if (typed < 0) {
        e->ignore();
        return;
    }
    if (typed < 0x20) {
        // A control character goes to the character handling (the hex views
        // take Esc and Ctrl+V there); the window around still sees the key,
        // so Esc still closes a dialog.
        model_->KeyPress(char(typed));
        e->ignore();
        return;
    }
    for (QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F && c.unicode() < 0x100)
            model_->KeyPress(char(uchar(c.unicode())));
    e->accept();
}

void TzqEditWidget::inputMethodEvent(QInputMethodEvent* e)
{
    // The committed text arrives once: no character events follow it.
    if (!e->commitString().isEmpty())
        model_->ImeResult(CodePageBytes(e->commitString()), false);
    e->accept();
}

QVariant TzqEditWidget::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled: return !model_->ReadOnly();
    case Qt::ImCursorRectangle: return QRect(caretRect_.topLeft() + viewport()->pos(), caretRect_.size());
    case Qt::ImFont: return font();
    case Qt::ImCursorPosition: return model_->CaretColumn() - 1;
    case Qt::ImSurroundingText: return CodePageText(model_->CaretLineText());
    default: return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// ---------------------------------------------------------------- mouse

void TzqEditWidget::mousePressEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    lastMouse_ = pos;
    const bool taken = model_->MouseDown(ButtonOf(e->button()), e->modifiers() & Qt::ShiftModifier, pos.x(), pos.y(),
                                         false, popupMenu_ != nullptr);
    if (taken)
        setFocus(Qt::MouseFocusReason);
    e->accept();
}

void TzqEditWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        mousePressEvent(e);
        return;
    }
    const QPoint pos = e->position().toPoint();
    model_->CaretFromPixel(pos.x(), pos.y());  // where the first press of the pair put it
    model_->DoubleClick();
    emit doubleClicked();
    e->accept();
}

void TzqEditWidget::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    lastMouse_ = pos;
    if (!(e->buttons() & Qt::LeftButton)) {
        viewport()->setCursor(model_->ArrowCursorAt(pos.x(), pos.y()) ? Qt::ArrowCursor : Qt::IBeamCursor);
        return;
    }
    switch (model_->MouseMove(pos.x(), pos.y(), true, QApplication::startDragDistance())) {
    case TzqMouseMoveAction::StartDrag:
        StartTextDrag();
        break;
    case TzqMouseMoveAction::AutoScroll:
        if (!autoScroll_.isActive())
            autoScroll_.start(0);
        break;
    case TzqMouseMoveAction::Selected:
        autoScroll_.stop();
        break;
    case TzqMouseMoveAction::None:
        break;
    }
}

void TzqEditWidget::AutoScrollTick()
{
    bool pause = false;
    if (!model_->AutoScrollStep(lastMouse_.x(), lastMouse_.y(), pause)) {
        autoScroll_.stop();
        return;
    }
    viewport()->repaint();
    autoScroll_.start(pause ? 100 : 5);
}

void TzqEditWidget::mouseReleaseEvent(QMouseEvent* e)
{
    autoScroll_.stop();
    const QPoint pos = e->position().toPoint();
    model_->MouseUp(ButtonOf(e->button()), pos.x(), pos.y(), popupMenu_ != nullptr);
    if (e->button() == Qt::LeftButton && viewport()->rect().contains(pos))
        emit clicked();
    e->accept();
}

void TzqEditWidget::wheelEvent(QWheelEvent* e)
{
    model_->MouseWheel(e->angleDelta().y(), e->modifiers() & Qt::ControlModifier, QApplication::wheelScrollLines());
    e->accept();
}

void TzqEditWidget::contextMenuEvent(QContextMenuEvent* e)
{
    if (popupMenu_)
        popupMenu_->popup(e->globalPos());
    e->accept();
}

// ---------------------------------------------------------------- focus

void TzqEditWidget::focusInEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusInEvent(e);
    blinkOn_ = true;
    blink_.start();
    model_->RefreshCaret();
    viewport()->update(caretRect_);
    if (model_->HideSelection() && model_->HasSelection())
        viewport()->update();
}

void TzqEditWidget::focusOutEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusOutEvent(e);
    blink_.stop();
    viewport()->update(caretRect_);
    if (model_->HideSelection() && model_->HasSelection())
        viewport()->update();
}

// ---------------------------------------------------------------- printing

bool TzqEditWidget::Print(QPrinter& printer, const TzqPrintOptions& options, const QFont* font)
{
    return PrintEditorOn(*model_, printer, font ? *font : this->font(), options, OnPrintStatus);
}

// ---------------------------------------------------------------- drag and drop

Qt::DropAction TzqEditWidget::ExecDrag(QMimeData* data)
{
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    return drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}

void TzqEditWidget::StartTextDrag()
{
    if (!model_->HasSelection())
        return;
    const std::string text = model_->SelectedText();
    auto* data = new QMimeData;
    data->setText(CodePageText(text));
    const std::string block = EncodeControlBlock(model_->SelectionMode(), text);
    data->setData(QString::fromLatin1(kControlBlockMimeType), QByteArray(block.data(), qsizetype(block.size())));
    g_dragSource = this;
    const Qt::DropAction action = ExecDrag(data);
    // A drop into this editor clears the source mark: it moved the text itself.
    const bool droppedElsewhere = g_dragSource == this;
    g_dragSource = nullptr;
    // A move into another editor takes the text out of this one.
    if (action == Qt::MoveAction && droppedElsewhere && !model_->ReadOnly() && model_->HasSelection())
        model_->ReplaceSelectionRecorded({});
}

void TzqEditWidget::dragEnterEvent(QDragEnterEvent* e)
{
    const QMimeData* mime = e->mimeData();
    if (mime->hasUrls() && model_->HasOption(zqeoDropFiles)) {
        e->acceptProposedAction();
        return;
    }
    if (g_dragSource && (g_dragSource == this || model_->HasOption(zqeoDragDropEditing)) &&
        mime->hasFormat(QString::fromLatin1(kControlBlockMimeType))) {
        e->acceptProposedAction();
        return;
    }
    e->ignore();
}

void TzqEditWidget::dragMoveEvent(QDragMoveEvent* e)
{
    if (e->mimeData()->hasUrls() && model_->HasOption(zqeoDropFiles)) {
        e->acceptProposedAction();
        return;
    }
    if (!g_dragSource) {
        e->ignore();
        return;
    }
    const QPoint pos = e->position().toPoint();
    model_->CaretFromPixel(pos.x(), pos.y());
    e->setDropAction((e->modifiers() & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction);
    e->accept();
}

void TzqEditWidget::dragLeaveEvent(QDragLeaveEvent* e)
{
    if (g_dragSource == this) {
        const EditPoint p = model_->MouseDownPixel();
        model_->CaretFromPixel(p.col, p.line);
    }
    e->accept();
}

void TzqEditWidget::dropEvent(QDropEvent* e)
{
    const QMimeData* mime = e->mimeData();
    const QPoint pos = e->position().toPoint();
    if (mime->hasUrls() && model_->HasOption(zqeoDropFiles)) {
        QStringList files;
        for (const QUrl& url : mime->urls())
            files << (url.isLocalFile() ? url.toLocalFile() : url.toString());
        emit filesDropped(pos, files);
        e->acceptProposedAction();
        return;
    }
    if (model_->ReadOnly() || !g_dragSource) {
        e->ignore();
        return;
    }
    const bool copy = e->modifiers() & Qt::ControlModifier;
    model_->BeginUpdate();
    if (g_dragSource == this) {
        model_->CaretFromPixel(pos.x(), pos.y());
        model_->DropText(model_->CaretPoint(), copy);
        g_dragSource = nullptr;  // the move is done here
    } else {
        // From another editor: the block is pasted at the drop point.
        const QByteArray block = mime->data(QString::fromLatin1(kControlBlockMimeType));
        MemoryClipboard dropped;
        dropped.SetItems({{kControlBlockMimeType, block.toStdString()},
                          {kPlainTextMimeType, CodePageBytes(mime->text())}});
        model_->CaretFromPixel(pos.x(), pos.y());
        model_->CollapseSelectionAt(model_->CaretPoint());
        model_->SetClipboard(&dropped);
        model_->PasteFromClipboard();
        model_->SetClipboard(&clipboard_);
    }
    model_->EndUpdate();
    e->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
    e->accept();
}

}  // namespace brennik
