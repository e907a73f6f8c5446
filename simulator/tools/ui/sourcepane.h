// The source pane of both editors: a plain-text editor whose lines are
// rewritten and coloured when the caret leaves them.  The line under the
// caret that is being typed stays black.  The colours are drawn by a
// highlighter (never in the document), the rewrites go through a cursor of
// our own, so the user's selection and scroll never jump.  Every paste path
// (keys, menu, middle click) ends in insertFromMimeData, where the whole
// text is rewritten.
#pragma once

#include "simulator/tools/sourcecolors.h"

#include <QPlainTextEdit>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lurvex {

class SourceHighlighter;

class SourcePane : public QPlainTextEdit {
public:
    using Rewrite = std::function<std::string(std::string_view)>;
    using Spans = std::function<std::vector<ColorSpan>(std::string_view)>;

    SourcePane(Rewrite rewrite, Spans spans, QWidget* parent = nullptr);
    ~SourcePane() override;

    // Off: no colours, no rewrites, key and mouse handling inactive.
    void setcolors(bool on);
    bool colors() const { return colors_; }

    // The text with its lines joined by CR LF and ended by CR LF.
    std::string sourcetext() const;
    // Empties the pane (state back to line 1).
    void clearpane();
    // Shows `text` as it is, uncoloured lines not rewritten.
    void setsource(std::string_view text);
    // Rewrites every line and colours the whole text; the caret goes to the
    // start.  With colours off the text is only put back plain.
    void colortext();
    // The same for a text put into the pane (a file just read).
    void colortext(std::string_view text);
    // Rewrites and colours line n (1-based); the caret keeps its place.
    void colorline(int n);
    // The black line (0: none).
    int blackline() const;

    const EditorState& state() const { return state_; }
    // The colour drawn at (line, column), 1-based line.
    SourceColor colorat(int line, int column) const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    CaretPlace caret() const;
    void apply(const LineActions& a);
    void pasted();

    Rewrite rewrite_;
    Spans spans_;
    SourceHighlighter* highlighter_;
    EditorState state_;
    bool colors_ = true;
    int revision_ = 0;  // the document's revision at the last key-down
};

}  // namespace lurvex
