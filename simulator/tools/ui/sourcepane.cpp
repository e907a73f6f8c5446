#include "simulator/tools/ui/sourcepane.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace lurvex {

class SourceHighlighter : public QSyntaxHighlighter {
public:
    SourceHighlighter(QTextDocument* d, SourcePane::Spans spans) : QSyntaxHighlighter(d), spans_(std::move(spans)) {}
    bool on = true;
    int black = 0;  // 1-based line drawn black, 0 none

    void highlightBlock(const QString& text) override
    {
        if (!on || currentBlock().blockNumber() + 1 == black) return;
        const std::string line = text.toStdString();
        for (const ColorSpan& s : spans_(line)) {
            QTextCharFormat f;
            f.setForeground(QColor(s.color.r, s.color.g, s.color.b));
            setFormat(s.column, s.length, f);
        }
    }

private:
    SourcePane::Spans spans_;
};

SourcePane::SourcePane(Rewrite rewrite, Spans spans, QWidget* parent)
    : QPlainTextEdit(parent), rewrite_(std::move(rewrite)), spans_(spans),
      highlighter_(new SourceHighlighter(document(), std::move(spans)))
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    QPalette p = palette();
    p.setColor(QPalette::Text, Qt::black);
    setPalette(p);
}

SourcePane::~SourcePane() = default;

void SourcePane::setcolors(bool on)
{
    colors_ = on;
    highlighter_->on = on;
}

std::string SourcePane::sourcetext() const
{
    std::string out;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        if (!b.next().isValid() && b.length() <= 1) break;  // the empty block after the last break
        out += b.text().toStdString();
        out += "\r\n";
    }
    return out;
}

void SourcePane::clearpane()
{
    highlighter_->black = 0;
    setPlainText({});
    state_.curline = state_.prevline = 1;
}

void SourcePane::setsource(std::string_view text)
{
    QString t;
    for (const std::string& l : sourcelines(text)) t += QString::fromStdString(l) + '\n';
    highlighter_->black = 0;
    setPlainText(t);
}

void SourcePane::colortext() { colortext(sourcetext()); }

void SourcePane::colortext(std::string_view source)
{
    std::string text;
    for (const std::string& l : sourcelines(source)) {
        text += colors_ && !l.empty() ? rewrite_(l) : l;
        text += '\n';
    }
    highlighter_->black = 0;
    setPlainText(QString::fromStdString(text));  // the highlighter colours every line
    moveCursor(QTextCursor::Start);
    if (colors_) editorwholetext(state_);
}

void SourcePane::colorline(int n)
{
    QTextBlock b = document()->findBlockByNumber(n - 1);
    if (!b.isValid() || b.length() <= 1) return;
    const QString old = b.text();
    const std::string line = rewrite_(old.toStdString());
    const QString rewritten = QString::fromStdString(line);
    if (highlighter_->black == n) highlighter_->black = 0;
    if (rewritten != old) {
        const CaretPlace before = caret();
        const CaretPlace after = caretafterrewrite(before, n, static_cast<int>(old.size()), static_cast<int>(rewritten.size()));
        QTextCursor c(b);  // our own cursor: the view's selection stays
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        c.insertText(rewritten);
        if (after.line == n) {
            QTextCursor v = textCursor();
            v.setPosition(b.position() + after.column);
            setTextCursor(v);
        }
    } else {
        highlighter_->rehighlightBlock(b);
    }
}

int SourcePane::blackline() const { return highlighter_->black; }

SourceColor SourcePane::colorat(int line, int column) const
{
    const QTextBlock b = document()->findBlockByNumber(line - 1);
    for (const QTextLayout::FormatRange& r : b.layout()->formats())
        if (column >= r.start && column < r.start + r.length) {
            const QColor c = r.format.foreground().color();
            return {static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue())};
        }
    return plaincolor;
}

CaretPlace SourcePane::caret() const
{
    const QTextCursor c = textCursor();
    const QTextBlock b = document()->findBlock(c.selectionStart());
    return {b.blockNumber() + 1, c.selectionStart() - b.position()};
}

void SourcePane::apply(const LineActions& a)
{
    if (a.colorline > 0) colorline(a.colorline);
    if (a.uncolor) {
        highlighter_->black = state_.curline;
        const QTextBlock b = document()->findBlockByNumber(state_.curline - 1);
        if (b.isValid()) highlighter_->rehighlightBlock(b);
    }
}

void SourcePane::keyPressEvent(QKeyEvent* e)
{
    if (colors_ && !e->isAutoRepeat()) {
        const EditorKey k = e->key() == Qt::Key_Backspace                             ? EditorKey::Backspace
                            : (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) ? EditorKey::Enter
                                                                                     : EditorKey::Other;
        editorkeydown(state_, k, caret());
        revision_ = document()->revision();
    }
    QPlainTextEdit::keyPressEvent(e);
}

void SourcePane::keyReleaseEvent(QKeyEvent* e)
{
    QPlainTextEdit::keyReleaseEvent(e);
    if (!colors_ || e->isAutoRepeat()) return;
    apply(editorkeyup(state_, document()->revision() != revision_, caret().line));
}

void SourcePane::mouseReleaseEvent(QMouseEvent* e)
{
    QPlainTextEdit::mouseReleaseEvent(e);
    if (colors_) apply(editormouseup(state_, caret().line));
}

void SourcePane::insertFromMimeData(const QMimeData* source)
{
    QPlainTextEdit::insertFromMimeData(source);
    if (colors_) pasted();
}

void SourcePane::pasted()
{
    colortext();
    // The text changed since the caret came to line 1: it goes black.
    revision_ = -1;
    apply(editorkeyup(state_, true, 1));
}

}  // namespace lurvex
