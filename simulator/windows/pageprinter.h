// Prints a plain text under a title on numbered pages with fixed margins:
// "Page N", ten blanks and the title at the top of every page, lines cut
// (never wrapped) to the printable width, as many copies as the printer is
// set to, all in one job.
#pragma once

#include <string>

class QFont;
class QPrinter;

namespace lurvex {

// What the page layout needs of a printer; lengths in millimetres.
class PageSurface {
public:
    virtual ~PageSurface() = default;
    virtual int copies() = 0;
    virtual double printablewidth() = 0;
    virtual double printableheight() = 0;
    virtual double textwidth(const std::string& line) = 0;
    virtual double lineheight() = 0;
    // Prints the line with its top at (x, y).
    virtual void printline(double x, double y, const std::string& line) = 0;
    virtual void newpage() = 0;
    virtual void enddoc() = 0;
};

inline constexpr double pagemargin = 10;  // left and top margin, and the bottom reserve

// `body` lines are separated by CR LF.
void printtext(PageSurface& printer, const std::string& title, const std::string& body);
// Cuts `line` (the caller's text receives the cut) and prints it at the left
// margin at `y`, which moves on by one line.
void fitprintline(PageSurface& printer, std::string& line, double& y);

// A QPrinter drawn with a QPainter; the copies the printer is set to are
// printed as sets of pages of their own.
class QtPageSurface final : public PageSurface {
public:
    QtPageSurface(QPrinter& printer, const QFont& font);
    ~QtPageSurface() override;
    bool ok() const;  // the painter could start on the printer

    int copies() override;
    double printablewidth() override;
    double printableheight() override;
    double textwidth(const std::string& line) override;
    double lineheight() override;
    void printline(double x, double y, const std::string& line) override;
    void newpage() override;
    void enddoc() override;

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace lurvex
