// Support routines of the editor control (clamping, tab expansion, character
// set scans) and the option objects that it publishes: selection colours,
// gutter and bookmark options.  Each option setter stores a value only when
// it differs (after its limit) and then fires OnChange.
#pragma once

#include "programmer/editor/edit_types.h"

#include <bitset>
#include <functional>
#include <string>
#include <string_view>

namespace brennik {

inline int Larger(int a, int b) { return a > b ? a : b; }
inline int Smaller(int a, int b) { return a < b ? a : b; }
// value limited to low..high; low wins when low > high.
inline int Clamp(int value, int low, int high) { return Larger(low, Smaller(value, high)); }

using CharSet = std::bitset<256>;

// Number of characters before the first tab; false when there is none.
bool FindFirstTab(std::string_view text, int& count);
bool IsPowerOfTwo(int value);
// Every tab replaced by blanks up to the next multiple of tabWidth (0-based
// positions); with a width below 2 every tab becomes one blank.
std::string ExpandTabs(std::string_view text, int tabWidth);
// 1-based index of the first character at or after start that is in set, else 0.
int FindCharInSet(std::string_view text, int start, const CharSet& set);
// The same scanning backwards from start to 1.
int FindCharInSetBackward(std::string_view text, int start, const CharSet& set);
// The single-byte code pages a text of the editor can stand in: Western
// (Windows-1252), in which the views show and the clipboard carries the
// text, and Cyrillic (Windows-1251), in which a Russian printout is printed.
enum class TzqCodePage : unsigned char { Western, Cyrillic };

// The character a byte stands for in the code page; 0 for a byte that the
// page leaves undefined (1252: 81h, 8Dh, 8Fh, 90h, 9Dh; 1251: 98h).
char16_t CodePageChar(unsigned char byte, TzqCodePage page);
// The character that the editor shows for a byte of its text: the code
// page's character, and '.' for the bytes the page leaves undefined.
char16_t DisplayCharOf(unsigned char byte, TzqCodePage page = TzqCodePage::Western);
// The character drawn in a character cell, on the screen and on paper: as
// DisplayCharOf, but a blank for the control bytes 00h-1Fh and 7Fh and a
// hyphen for the soft hyphen ADh.
char16_t DrawnCharOf(unsigned char byte, TzqCodePage page = TzqCodePage::Western);
// The byte that stands for a character in the code page; -1 when the page
// has none.  The undefined bytes stand for the control characters of the
// same number (U+0081 is 81h in 1252), so every byte comes back as it went.
int CodePageByte(char32_t ch, TzqCodePage page);
// UTF-8 text in the code page: a character that the page lacks becomes "?",
// and so does a malformed UTF-8 sequence.
std::string Utf8ToCodePage(std::string_view utf8, TzqCodePage page);
// Code page text as UTF-8 (the undefined bytes as their control characters).
std::string CodePageToUtf8(std::string_view text, TzqCodePage page);

class TzqSelectedColor {
public:
    EditColor Background() const { return background_; }
    EditColor Foreground() const { return foreground_; }
    void SetBackground(EditColor c);
    void SetForeground(EditColor c);
    std::function<void()> OnChange;

private:
    EditColor background_ = clHighlight;
    EditColor foreground_ = clHighlightText;
};

class TzqGutter {
public:
    EditColor Color() const { return color_; }
    int Width() const { return width_; }
    bool ShowLineNumbers() const { return showLineNumbers_; }
    int DigitCount() const { return digitCount_; }
    bool LeadingZeros() const { return leadingZeros_; }
    bool ZeroStart() const { return zeroStart_; }
    int LeftOffset() const { return leftOffset_; }
    int RightOffset() const { return rightOffset_; }

    void SetColor(EditColor v);
    void SetWidth(int v);            // at least 0
    void SetShowLineNumbers(bool v);
    void SetDigitCount(int v);       // 2..12
    void SetLeadingZeros(bool v);
    void SetZeroStart(bool v);
    void SetLeftOffset(int v);       // at least 0
    void SetRightOffset(int v);      // at least 0
    // Copies every setting and fires OnChange once.
    void Assign(const TzqGutter& other);

    // The line's number right-aligned in DigitCount characters.
    std::string LineNumberText(int line) const;
    // The gutter width in pixels for a character width.
    int EffectiveWidth(int charWidth) const;

    std::function<void()> OnChange;

private:
    EditColor color_ = clBtnFace;
    int width_ = 30;
    bool showLineNumbers_ = false;
    int digitCount_ = 4;
    bool leadingZeros_ = false;
    bool zeroStart_ = false;
    int leftOffset_ = 16;
    int rightOffset_ = 2;
};

class TzqBookMarkOpt {
public:
    bool EnableKeys() const { return enableKeys_; }
    bool GlyphsVisible() const { return glyphsVisible_; }
    int LeftMargin() const { return leftMargin_; }
    int Xoffset() const { return xOffset_; }
    // Whether an image list of the user's supplies the glyphs (else the built-in ones).
    bool HasBookmarkImages() const { return hasImages_; }

    void SetEnableKeys(bool v) { enableKeys_ = v; }  // fires nothing
    void SetGlyphsVisible(bool v);
    void SetLeftMargin(int v);
    void SetXoffset(int v);
    void SetHasBookmarkImages(bool v);

    std::function<void()> OnChange;

private:
    bool enableKeys_ = true;
    bool glyphsVisible_ = true;
    int leftMargin_ = 2;
    int xOffset_ = 12;
    bool hasImages_ = false;
};

}  // namespace brennik
