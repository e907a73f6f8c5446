#include "programmer/editor/edit_support.h"

namespace brennik {

bool FindFirstTab(std::string_view text, int& count)
{
    auto p = text.find('\t');
    if (p == std::string_view::npos) {
        count = int(text.size());
        return false;
    }
    count = int(p);
    return true;
}

bool IsPowerOfTwo(int value)
{
    return value >= 2 && value <= 32768 && (value & (value - 1)) == 0;
}

std::string ExpandTabs(std::string_view text, int tabWidth)
{
    int before = 0;
    if (!FindFirstTab(text, before))
        return std::string(text);
    // The mask form and the remainder form give the same stops; the mask is
    // only a cheaper way to round up to a power of two.
    auto nextStop = [tabWidth](size_t p) -> size_t {
        if (tabWidth < 2)
            return p + 1;
        if (IsPowerOfTwo(tabWidth))
            return (p + size_t(tabWidth)) & ~size_t(tabWidth - 1);
        return p + size_t(tabWidth) - p % size_t(tabWidth);
    };
    size_t length = 0;
    for (char c : text)
        length = c == '\t' ? nextStop(length) : length + 1;
    std::string out;
    out.reserve(length);
    for (char c : text) {
        if (c == '\t')
            out.append(nextStop(out.size()) - out.size(), ' ');
        else
            out += c;
    }
    return out;
}

int FindCharInSet(std::string_view text, int start, const CharSet& set)
{
    if (start < 1 || start > int(text.size()))
        return 0;
    for (int i = start; i <= int(text.size()); ++i)
        if (set.test(uint8_t(text[size_t(i - 1)])))
            return i;
    return 0;
}

int FindCharInSetBackward(std::string_view text, int start, const CharSet& set)
{
    if (start < 1 || start > int(text.size()))
        return 0;
    for (int i = start; i >= 1; --i)
        if (set.test(uint8_t(text[size_t(i - 1)])))
            return i;
    return 0;
}

namespace {

// Stores a changed value and tells the owner.
template <typename T>
void setAndNotify(T& field, T value, const std::function<void()>& onChange)
{
    if (field != value) {
        field = value;
        if (onChange)
            onChange();
    }
}

}  // namespace

void TzqSelectedColor::SetBackground(EditColor c) { setAndNotify(background_, c, OnChange); }
void TzqSelectedColor::SetForeground(EditColor c) { setAndNotify(foreground_, c, OnChange); }

void TzqGutter::SetColor(EditColor v) { setAndNotify(color_, v, OnChange); }
void TzqGutter::SetWidth(int v) { setAndNotify(width_, Larger(v, 0), OnChange); }
void TzqGutter::SetShowLineNumbers(bool v) { setAndNotify(showLineNumbers_, v, OnChange); }
void TzqGutter::SetDigitCount(int v) { setAndNotify(digitCount_, Clamp(v, 2, 12), OnChange); }
void TzqGutter::SetLeadingZeros(bool v) { setAndNotify(leadingZeros_, v, OnChange); }
void TzqGutter::SetZeroStart(bool v) { setAndNotify(zeroStart_, v, OnChange); }
void TzqGutter::SetLeftOffset(int v) { setAndNotify(leftOffset_, Larger(v, 0), OnChange); }
void TzqGutter::SetRightOffset(int v) { setAndNotify(rightOffset_, Larger(v, 0), OnChange); }

void TzqGutter::Assign(const TzqGutter& other)
{
    color_ = other.color_;
    width_ = other.width_;
    showLineNumbers_ = other.showLineNumbers_;
    leadingZeros_ = other.leadingZeros_;
    zeroStart_ = other.zeroStart_;
    leftOffset_ = other.leftOffset_;
    digitCount_ = other.digitCount_;
    rightOffset_ = other.rightOffset_;
    if (OnChange)
        OnChange();
}

char16_t DisplayCharOf(unsigned char byte)
{
    // 80h..9Fh of the Western code page; 0 marks the undefined bytes.
    static constexpr char16_t kHigh[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
    };
    if (byte < 0x80 || byte > 0x9F)
        return char16_t(byte);
    const char16_t c = kHigh[byte - 0x80];
    return c ? c : u'.';
}

std::string TzqGutter::LineNumberText(int line) const
{
    int n = zeroStart_ ? line - 1 : line;
    std::string digits = std::to_string(n);
    std::string text = digits.size() < size_t(digitCount_)
                           ? std::string(size_t(digitCount_) - digits.size(), ' ') + digits
                           : digits;
    if (leadingZeros_)
        for (int i = 0; i < digitCount_ - 1 && text[size_t(i)] == ' '; ++i)
            text[size_t(i)] = '0';
    return text;
}

int TzqGutter::EffectiveWidth(int charWidth) const
{
    return showLineNumbers_ ? leftOffset_ + rightOffset_ + digitCount_ * charWidth + 2 : width_;
}

void TzqBookMarkOpt::SetGlyphsVisible(bool v) { setAndNotify(glyphsVisible_, v, OnChange); }
void TzqBookMarkOpt::SetLeftMargin(int v) { setAndNotify(leftMargin_, v, OnChange); }
void TzqBookMarkOpt::SetXoffset(int v) { setAndNotify(xOffset_, v, OnChange); }
void TzqBookMarkOpt::SetHasBookmarkImages(bool v) { setAndNotify(hasImages_, v, OnChange); }

}  // namespace brennik
