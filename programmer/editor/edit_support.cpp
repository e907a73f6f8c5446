/*
 * Holds the editor's small text helpers and its option objects. The scanning helpers work on byte
 * strings with 1-based positions and return 0 for no match, and tab expansion measures the result
 * before filling it. The code-page functions map single bytes to UTF-16 characters through
 * CodePageChar, and display, drawing, reverse lookup and both UTF-8 conversions are built on it.
 * The option classes store values through one template that compares, stores and fires OnChange,
 * while Assign copies every field and fires once.
 */
#include "programmer/editor/edit_support.h"

#include "platform/utf8.h"

namespace brennik {

bool FindFirstTab(std::string_view text, int& count)
{
    auto p = text.find('\t');
    if (p == std::string_view::npos) {
        count = int(text.size());
        return false;
    }
    // count is the tab's 0-based index, which equals the number of characters before it; without a
    // tab it is the whole length.
    count = int(p);
    return true;
}

bool IsPowerOfTwo(int value)
{
    // A power of two has one bit set, so v & (v - 1) clears it to 0; the range check rules out 0
    // and 1, which would pass that test too.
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
        // Example with width 4 at position 2: the mask gives (2 + 4) & ~3 = 4 and the remainder 2
        // + 4 - 2 = 4; at position 4 both give 8, so a tab that starts on a stop moves a full
        // width.
        if (tabWidth < 2)
            return p + 1;
        if (IsPowerOfTwo(tabWidth))
            return (p + size_t(tabWidth)) & ~size_t(tabWidth - 1);
        return p + size_t(tabWidth) - p % size_t(tabWidth);
    };
    // The first pass computes the final length with the same stop rule, so the second pass
    // reserves exactly once.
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
    // A start out of range finds nothing, and so does any start on empty text; positions are
    // 1-based, so character i is text[i - 1].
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
    // An unchanged value stores nothing and fires nothing; the setters limit the value first, so
    // SetDigitCount(20) when the count is already 12 fires no event.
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

// Copies every field without comparing and fires OnChange even when nothing differed; the handler
// itself is not copied.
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

namespace {

// 80h..BFh of the two code pages; 0 marks the undefined bytes.
constexpr char16_t kWesternHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};
constexpr char16_t kCyrillicHigh[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0,      0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

// One UTF-8 character from text at i (i moves past it); U+FFFD for a
// malformed sequence.
char32_t NextUtf8(std::string_view text, size_t& i)
{
    const auto b = static_cast<unsigned char>(text[i++]);
    if (b < 0x80)
        return b;
    // The lead byte gives the count of continuation bytes: F0h-F7h three, E0h-EFh two, C2h-DFh
    // one; 80h-C1h get no count and yield U+FFFD.
    int more = b >= 0xF0 && b < 0xF8 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : -1;
    if (more < 0)
        return 0xFFFD;
    // 0x3F >> more keeps the lead byte's payload bits: 1Fh for two-byte, 0Fh for three-byte and
    // 07h for four-byte sequences.
    char32_t c = b & (0x3F >> more);
    for (; more > 0; --more) {
        // A missing or non-continuation byte stops with U+FFFD without consuming that byte, so it
        // is read again as the start of the next character.
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return 0xFFFD;
        c = (c << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return c;
}

}  // namespace

char16_t CodePageChar(unsigned char byte, TzqCodePage page)
{
    if (page == TzqCodePage::Cyrillic) {
        if (byte < 0x80)
            return char16_t(byte);
        // Bytes C0h..FFh map to 64 consecutive characters from U+0410 on, so only 80h..BFh need
        // the table.
        return byte >= 0xC0 ? char16_t(0x0410 + (byte - 0xC0)) : kCyrillicHigh[byte - 0x80];
    }
    // In the Western page only 80h..9Fh differ from their own code point, and every other byte is
    // returned as its value.
    if (byte < 0x80 || byte > 0x9F)
        return char16_t(byte);
    return kWesternHigh[byte - 0x80];
}

char16_t DisplayCharOf(unsigned char byte, TzqCodePage page)
{
    const char16_t c = CodePageChar(byte, page);
    return c ? c : u'.';
}

char16_t DrawnCharOf(unsigned char byte, TzqCodePage page)
{
    // Control bytes are blanked before the lookup, so they never reach the "." substitution.
    if (byte < 0x20 || byte == 0x7F)
        return u' ';
    const char16_t c = DisplayCharOf(byte, page);
    // The soft hyphen (ADh in both pages) is one that text layout shows only
    // at a line break: drawn in a line of text it would vanish.
    return c == 0x00AD ? u'-' : c;
}

int CodePageByte(char32_t ch, TzqCodePage page)
{
    if (ch < 0x80)
        return int(ch);
    // A linear search over the high half: an undefined byte matches the character with its own
    // number, which lets this function invert CodePageToUtf8.
    for (int b = 0x80; b <= 0xFF; ++b) {
        const char16_t c = CodePageChar(static_cast<unsigned char>(b), page);
        if (c ? c == ch : ch == char32_t(b))
            return b;
    }
    return -1;
}

std::string Utf8ToCodePage(std::string_view utf8, TzqCodePage page)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        // NextUtf8 advances i, so each pass consumes one whole sequence and emits one byte.
        const int b = CodePageByte(NextUtf8(utf8, i), page);
        out += b < 0 ? '?' : char(b);
    }
    return out;
}

std::string CodePageToUtf8(std::string_view text, TzqCodePage page)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        const char16_t c = CodePageChar(b, page);
        platform::AppendUtf8(out, c ? char32_t(c) : char32_t(b));
    }
    return out;
}

std::string TzqGutter::LineNumberText(int line) const
{
    int n = zeroStart_ ? line - 1 : line;
    std::string digits = std::to_string(n);
    // Pads with blanks up to DigitCount; a longer number is left as is and runs past that width.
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
    // With line numbers the width is derived and width_ is ignored: the defaults at 8-pixel
    // characters give 16 + 2 + 4 * 8 + 2 = 52.
    return showLineNumbers_ ? leftOffset_ + rightOffset_ + digitCount_ * charWidth + 2 : width_;
}

void TzqBookMarkOpt::SetGlyphsVisible(bool v) { setAndNotify(glyphsVisible_, v, OnChange); }
void TzqBookMarkOpt::SetLeftMargin(int v) { setAndNotify(leftMargin_, v, OnChange); }
void TzqBookMarkOpt::SetXoffset(int v) { setAndNotify(xOffset_, v, OnChange); }
void TzqBookMarkOpt::SetHasBookmarkImages(bool v) { setAndNotify(hasImages_, v, OnChange); }

}  // namespace brennik
