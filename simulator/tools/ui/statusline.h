// The line below an editor's panes where the window says what became of its
// file.  It keeps room for two lines of its font; a note wraps at word
// boundaries (a long file name anywhere) and one that needs more lines is cut
// after the last word that fits, with "…", the tooltip holding it whole.
#pragma once

#include <QLabel>
#include <QStringList>

namespace lurvex {

// `text` in at most `lines` lines of `width` pixels in `font`: the lines as
// they are drawn, the last one cut and ended with "…" when the text needs
// more lines.
QStringList fittolines(const QString& text, const QFont& font, int width, int lines);

class StatusLine : public QLabel {
public:
    static constexpr int lines = 2;
    explicit StatusLine(QWidget* parent = nullptr);
    // The lines drawn now (text() stays the whole note).
    QStringList shown() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace lurvex
