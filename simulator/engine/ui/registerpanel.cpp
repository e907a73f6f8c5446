#include "simulator/engine/ui/registerpanel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

namespace lurvex {

namespace {

QColor qcolour(Rgb c) { return {c.r, c.g, c.b}; }

// Geometry, in pixels: the text columns are sized from the panel's font
// (8 points of the application font), the rest is fixed.
constexpr int row = 20, cellh = 18, bitw = 14, bitstep = 16;
constexpr int pcbitx = 150, pcbitstep = 18;
constexpr int listy = 188;
constexpr int gprcolumn1x = 14;

QFont panelfont()
{
    QFont f = QApplication::font();
    f.setPointSize(8);
    return f;
}

struct Geometry {
    PanelGeometry g;
    QRect gprframe, sfrframe, programcell, instcell, instcountcell, cyclecountcell;
    int gprcolumnx[2];
};

const Geometry& panelgeo()
{
    static const Geometry geo = [] {
        const QFontMetrics metrics(panelfont());
        Geometry x;
        x.g = panelgeometry([&](std::string_view t) {
            return metrics.horizontalAdvance(QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size())));
        });
        const PanelGeometry& g = x.g;
        x.gprframe = {8, 140, g.gprframew, 372};
        x.sfrframe = {g.sfrframex, 140, g.sfrframew, 372};
        x.programcell = {122, 8, g.panelwidth - 130, cellh};
        x.instcell = {16, 540, g.panelwidth - 32, cellh};
        x.instcountcell = {146, 578, 116, cellh};
        x.cyclecountcell = {g.panelwidth - 130, 578, 122, cellh};
        x.gprcolumnx[0] = gprcolumn1x;
        x.gprcolumnx[1] = g.gprcolumn2x;
        return x;
    }();
    return geo;
}

constexpr int panelheight = 604;
constexpr QRect processorcell{122, 32, 130, cellh};
constexpr QRect pccell{90, 82, 50, cellh}, wcell{90, 106, 50, cellh};

QRect pcbit(int b) { return {pcbitx + (12 - b) * pcbitstep, 82, bitstep, cellh}; }
QRect wbit(int b) { return {pcbitx + (12 - b) * pcbitstep, 106, bitstep, cellh}; }
QRect gprname(int r)
{
    const Geometry& x = panelgeo();
    return {x.gprcolumnx[r / 16], listy + (r % 16) * row, x.g.gprnamew, cellh};
}
QRect gprvalue(int r)
{
    const Geometry& x = panelgeo();
    return {x.gprcolumnx[r / 16] + x.g.gprnamew + 2, listy + (r % 16) * row, x.g.gprvaluew, cellh};
}
QRect sfrname(int r) { return {panelgeo().g.sfrnamex, listy + r * row, panelgeo().g.sfrnamew, cellh}; }
QRect sfrvalue(int r) { return {panelgeo().g.sfrvaluex, listy + r * row, panelgeo().g.sfrvaluew, cellh}; }
QRect sfrbit(int r, int b) { return {panelgeo().g.sfrbitx + (7 - b) * bitstep, listy + r * row, bitw, cellh}; }

}  // namespace

QRect RegisterPanel::gprscrollbar() { return {panelgeo().gprframe.right() - 22, listy, 16, 16 * row - 2}; }
QRect RegisterPanel::sfrscrollbar() { return {panelgeo().sfrframe.right() - 22, listy, 16, 16 * row - 2}; }
QRect RegisterPanel::sfrnamecell(int r) { return sfrname(r); }
QFont RegisterPanel::textfont() { return panelfont(); }

RegisterPanel::RegisterPanel(const RegisterView& v, const std::string& program, const std::string& processor,
                             QWidget* parent)
    : QWidget(parent), view_(v), program_(program), processor_(processor)
{
    setFixedSize(panelgeo().g.panelwidth, panelheight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(panelfont());
}

void RegisterPanel::refresh()
{
    const RegisterView& a = shown_;
    const RegisterView& b = view_;
    QRegion changed;
    auto mark = [&](bool differs, const QRect& r) {
        if (differs) changed += r;
    };
    const Geometry& x = panelgeo();
    mark(a.inst != b.inst, x.instcell);
    mark(a.instcount != b.instcount, x.instcountcell);
    mark(a.cyclecount != b.cyclecount, x.cyclecountcell);
    mark(a.pc != b.pc, pccell);
    mark(a.w != b.w, wcell);
    for (int i = 0; i < 13; ++i) mark(a.pcbits[static_cast<size_t>(i)] != b.pcbits[static_cast<size_t>(i)], pcbit(i));
    for (int i = 0; i < 8; ++i) mark(a.wbits[static_cast<size_t>(i)] != b.wbits[static_cast<size_t>(i)], wbit(i));
    for (int r = 0; r < gprrows; ++r) {
        const auto k = static_cast<size_t>(r);
        mark(a.gpr[k].name != b.gpr[k].name, gprname(r));
        mark(a.gpr[k].value != b.gpr[k].value, gprvalue(r));
    }
    for (int r = 0; r < sfrrows; ++r) {
        const auto k = static_cast<size_t>(r);
        mark(a.sfr[k].name != b.sfr[k].name, sfrname(r));
        mark(a.sfr[k].value != b.sfr[k].value, sfrvalue(r));
        for (int i = 0; i < 8; ++i)
            mark(a.sfr[k].bits[static_cast<size_t>(i)] != b.sfr[k].bits[static_cast<size_t>(i)], sfrbit(r, i));
    }
    shown_ = view_;
    if (!changed.isEmpty()) update(changed);
}

void RegisterPanel::cell(const QRect& r, Rgb bg, const std::string& text, int align)
{
    if (!clip_->intersects(r)) return;
    p_->fillRect(r, qcolour(bg));
    p_->setPen(QColor(128, 128, 128));
    p_->drawRect(r.adjusted(0, 0, -1, -1));
    if (text.empty()) return;
    p_->setPen(Qt::black);
    p_->drawText(r.adjusted(3, 0, -3, 0), align | Qt::AlignVCenter, QString::fromStdString(text));
}

void RegisterPanel::label(const QRect& r, Rgb bg, const char* text, int align) { cell(r, bg, text, align); }

void RegisterPanel::frame(const QRect& r, const char* caption)
{
    if (!clip_->intersects(r)) return;
    p_->fillRect(r, qcolour(colour::frame));
    p_->setPen(QColor(128, 128, 128));
    p_->drawRect(r.adjusted(0, 0, -1, -1));
    p_->setPen(Qt::black);
    p_->drawText(r.adjusted(6, 2, -6, 0), Qt::AlignLeft | Qt::AlignTop, caption);
}

void RegisterPanel::heading(const QRect& r, const char* text)
{
    if (!clip_->intersects(r)) return;
    p_->setPen(Qt::black);
    p_->drawText(r, Qt::AlignCenter, text);
}

// Only what meets the region to repaint is drawn.
void RegisterPanel::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    p_ = &painter;
    clip_ = &event->region();
    for (const QRect& r : event->region()) painter.fillRect(r, qcolour(colour::window));
    const Geometry& x = panelgeo();
    const PanelGeometry& g = x.g;
    const int width = g.panelwidth;

    label({8, 8, 110, cellh}, colour::caption, "Program Location");
    cell(x.programcell, colour::white, program_, Qt::AlignLeft);
    label({8, 32, 110, cellh}, colour::caption, "Microcontroller");
    cell(processorcell, colour::white, processor_, Qt::AlignLeft);

    frame({8, 60, width - 16, 72}, "Program Counter and W Register");
    label({16, 82, 70, cellh}, colour::caption, "PC");
    cell(pccell, colour::white, view_.pc);
    for (int b = 0; b < 13; ++b) cell(pcbit(b), view_.pcbits[static_cast<size_t>(b)]);
    label({16, 106, 70, cellh}, colour::wregister, "W Register");
    cell(wcell, colour::wregister, view_.w);
    for (int b = 0; b < 8; ++b) cell(wbit(b), view_.wbits[static_cast<size_t>(b)]);

    frame(x.gprframe, "General Purpose Registers (GPRs)");
    for (int cx : x.gprcolumnx) {
        heading({cx, 158, g.gprnamew, 28}, "Addr.");
        heading({cx + g.gprnamew + 2, 158, g.gprvaluew, 28}, "Value\nHex");
    }
    for (int r = 0; r < gprrows; ++r) {
        const GprRow& g = view_.gpr[static_cast<size_t>(r)];
        cell(gprname(r), colour::gpraddress, g.name);
        cell(gprvalue(r), colour::white, g.value);
    }

    frame(x.sfrframe, "Special Function Registers (SFRs)");
    heading({g.sfrnamex, 158, g.sfrnamew, 28}, "Address and Name");
    heading({g.sfrvaluex, 158, g.sfrvaluew, 28}, "Value\nHex");
    heading({g.sfrbitx, 158, 8 * bitstep, 14}, "Binary Value");
    static constexpr const char* bitnumbers[] = {"0", "1", "2", "3", "4", "5", "6", "7"};
    for (int b = 0; b < 8; ++b) heading({g.sfrbitx + (7 - b) * bitstep, 172, bitstep, 14}, bitnumbers[b]);
    for (int r = 0; r < sfrrows; ++r) {
        const SfrRow& s = view_.sfr[static_cast<size_t>(r)];
        cell(sfrname(r), colour::sfrname, s.name, Qt::AlignLeft);
        cell(sfrvalue(r), colour::gpraddress, s.value);
        for (int b = 0; b < 8; ++b) cell(sfrbit(r, b), s.bits[static_cast<size_t>(b)]);
    }

    frame({8, 520, width - 16, 48}, "Last Instruction");
    cell(x.instcell, colour::white, view_.inst, Qt::AlignLeft);

    label({8, 578, 134, cellh}, colour::caption, "Instructions Counter");
    cell(x.instcountcell, colour::white, view_.instcount, Qt::AlignLeft);
    label({width - 268, 578, 134, cellh}, colour::caption, "Clock Cycles Counter");
    cell(x.cyclecountcell, colour::white, view_.cyclecount, Qt::AlignLeft);
    p_ = nullptr;
    clip_ = nullptr;
}

}  // namespace lurvex
