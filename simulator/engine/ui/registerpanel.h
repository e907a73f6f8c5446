// The main window's client area: every label, frame and cell is painted from
// the register view; only the two list scroll bars are widgets of their own.
// `refresh` repaints just the cells whose text or colour changed since the
// last refresh.
#pragma once

#include "simulator/engine/ui/registerview.h"

#include <QWidget>

#include <string>

namespace lurvex {

class RegisterPanel final : public QWidget {
public:
    RegisterPanel(const RegisterView& v, const std::string& program, const std::string& processor,
                  QWidget* parent = nullptr);

    void refresh();
    // Where the list scroll bars go.
    static QRect gprscrollbar();
    static QRect sfrscrollbar();
    // An SFR name cell (row 0..15) and the font the panel's texts are drawn in.
    static QRect sfrnamecell(int row);
    static QFont textfont();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void cell(const QRect& r, Rgb bg, const std::string& text = {}, int align = Qt::AlignCenter);
    void label(const QRect& r, Rgb bg, const char* text, int align = Qt::AlignLeft);
    void frame(const QRect& r, const char* caption);
    void heading(const QRect& r, const char* text);

    const RegisterView& view_;
    const std::string& program_;
    const std::string& processor_;
    RegisterView shown_;  // the view as of the last refresh
    class QPainter* p_ = nullptr;
    const class QRegion* clip_ = nullptr;
};

}  // namespace lurvex
