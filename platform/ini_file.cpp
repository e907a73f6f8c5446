#include "platform/ini_file.h"

#include "platform/number_text.h"
#include "platform/utf8.h"

#include <algorithm>
#include <set>

namespace platform {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Appends the prefix and the value in hex, at least `digits` digits.
void AppendHex(std::string& out, std::string_view prefix, unsigned value, int digits, bool upper)
{
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    out += prefix;
    int count = 1;
    while (count < digits || (count < 8 && (value >> (4 * count)) != 0)) ++count;
    for (int k = count - 1; k >= 0; --k) out += set[(value >> (4 * k)) & 15];
}

// The code point of the UTF-8 sequence at s[i] and its length; length 0
// when the bytes there are not one.
std::pair<unsigned, size_t> Utf8At(std::string_view s, size_t i)
{
    const auto byte = [&](size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
    const unsigned c = byte(i);
    size_t len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (c >= 0xF5) len = 0;
    if (len == 0) return {0, 0};
    unsigned cp = c & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return {0, 0};
        cp = cp << 6 | (byte(i + k) & 0x3F);
    }
    const unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return {0, 0};
    return {cp, len};
}

// Text made of bytes and UTF-16 units (the escapes of the file); a pair of
// surrogate units is one character, a lone one U+FFFD.
class Utf16Sink {
public:
    explicit Utf16Sink(std::string& out) : out_(out) {}
    void unit(unsigned u)
    {
        if (high_ != 0) {
            if (u >= 0xDC00 && u < 0xE000) {
                AppendUtf8(out_, 0x10000 + ((high_ - 0xD800) << 10) + (u - 0xDC00));
                high_ = 0;
                return;
            }
            flush();
        }
        if (u >= 0xD800 && u < 0xDC00)
            high_ = u;
        else
            AppendUtf8(out_, u >= 0xDC00 && u < 0xE000 ? 0xFFFD : u);
    }
    void byte(char c)
    {
        flush();
        out_ += c;
    }
    void flush()
    {
        if (high_ != 0) AppendUtf8(out_, 0xFFFD);
        high_ = 0;
    }

private:
    std::string& out_;
    unsigned high_ = 0;
};

// One escape of a value; i is just after the backslash.  Gives the index
// after the escape.
size_t Unescape(std::string_view t, size_t i, Utf16Sink& sink)
{
    if (i >= t.size()) return i;
    const char e = t[i];
    switch (e) {
    case 'a': sink.unit(7); return i + 1;
    case 'b': sink.unit(8); return i + 1;
    case 'f': sink.unit(12); return i + 1;
    case 'n': sink.unit(10); return i + 1;
    case 'r': sink.unit(13); return i + 1;
    case 't': sink.unit(9); return i + 1;
    case 'v': sink.unit(11); return i + 1;
    case '"': case '\'': case '?': case '\\': sink.unit(static_cast<unsigned char>(e)); return i + 1;
    case '\n': return i + 1;  // the value goes on on the next line
    case 'x': {
        size_t j = i + 1;
        unsigned v = 0;
        for (; j < t.size() && digitValue(t[j]) >= 0; ++j) v = (v << 4 | unsigned(digitValue(t[j]))) & 0xFFFF;
        if (j > i + 1) sink.unit(v);
        return j;
    }
    default:
        if (e >= '0' && e <= '7') {
            size_t j = i;
            unsigned v = 0;
            for (; j < t.size() && t[j] >= '0' && t[j] <= '7'; ++j) v = (v * 8 + unsigned(t[j] - '0')) & 0xFFFF;
            sink.unit(v);
            return j;
        }
        // An unknown escape stands for nothing (a whole character).
        ++i;
        while (i < t.size() && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) ++i;
        return i;
    }
}

std::vector<std::string_view> Parts(std::string_view path, std::string_view separators)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && separators.find(path[i]) == std::string_view::npos) continue;
        if (i > start) parts.push_back(path.substr(start, i - start));
        start = i + 1;
    }
    return parts;
}

// The path of a section or key as the file writes it ("\" between parts).
std::string FilePath(std::string_view text)
{
    std::string path;
    for (std::string_view part : Parts(text, "\\/")) {
        const std::string decoded = DecodeIniKey(part);
        if (decoded.empty()) continue;
        if (!path.empty()) path += '/';
        path += decoded;
    }
    return path;
}

std::string SectionPath(std::string_view name)
{
    if (name == "General") return "";
    if (name == "%General") return "General";
    return FilePath(name);
}

std::string Joined(const std::string& section, const std::string& key)
{
    if (section.empty()) return key;
    if (key.empty()) return section;
    return section + "/" + key;
}

bool OddBackslashesAtEnd(std::string_view s)
{
    size_t n = 0;
    while (n < s.size() && s[s.size() - 1 - n] == '\\') ++n;
    return n % 2 == 1;
}

std::string HeaderText(const std::string& section)
{
    if (section.empty()) return "[General]";
    if (section == "General") return "[%General]";
    std::string out = "[";
    out += EncodeIniKey(section);
    out += ']';
    return out;
}

// A key line of the section: the path below the section, then the value.
std::string EntryText(const std::string& section, const std::string& path, std::string_view value)
{
    const std::string_view below = section.empty() ? std::string_view(path) : std::string_view(path).substr(section.size() + 1);
    std::string key;
    for (std::string_view part : Parts(below, "/")) {
        if (!key.empty()) key += '\\';
        key += EncodeIniKey(part);
    }
    return key + "=" + EncodeIniValue(value);
}

}  // namespace

std::string NormalIniPath(std::string_view path)
{
    std::string out;
    for (std::string_view part : Parts(path, "/")) {
        if (!out.empty()) out += '/';
        out += part;
    }
    return out;
}

std::string EncodeIniKey(std::string_view part)
{
    std::string out;
    for (size_t i = 0; i < part.size();) {
        const unsigned char c = static_cast<unsigned char>(part[i]);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_') {
            out += char(c);
            ++i;
            continue;
        }
        if (c < 0x80) {
            AppendHex(out, "%", c, 2, true);
            ++i;
            continue;
        }
        const auto [cp, len] = Utf8At(part, i);
        if (len == 0) {
            out += char(c);  // not UTF-8: the byte as it is
            ++i;
            continue;
        }
        if (cp < 0x100) {
            AppendHex(out, "%", cp, 2, true);
        } else if (cp < 0x10000) {
            AppendHex(out, "%U", cp, 4, true);
        } else {
            AppendHex(out, "%U", 0xD800 + ((cp - 0x10000) >> 10), 4, true);
            AppendHex(out, "%U", 0xDC00 + ((cp - 0x10000) & 0x3FF), 4, true);
        }
        i += len;
    }
    return out;
}

std::string DecodeIniKey(std::string_view text)
{
    std::string out;
    Utf16Sink sink(out);
    const auto hexDigits = [&](size_t at, size_t count) {
        if (at + count > text.size()) return false;
        for (size_t k = at; k < at + count; ++k)
            if (digitValue(text[k]) < 0) return false;
        return true;
    };
    const auto number = [&](size_t at, size_t count) {
        unsigned v = 0;
        for (size_t k = at; k < at + count; ++k) v = v << 4 | unsigned(digitValue(text[k]));
        return v;
    };
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 'U' && hexDigits(i + 2, 4)) {
            sink.unit(number(i + 2, 4));
            i += 6;
        } else if (text[i] == '%' && hexDigits(i + 1, 2)) {
            sink.unit(number(i + 1, 2));
            i += 3;
        } else {
            sink.byte(text[i++]);
        }
    }
    sink.flush();
    return out;
}

std::string EncodeIniValue(std::string_view value)
{
    std::string text = value.starts_with('@') ? "@" : "";
    text += value;
    std::string body;
    bool afterHex = false;  // a hex digit right after \xH would join it
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (afterHex && digitValue(ch) >= 0) {
            AppendHex(body, "\\x", c, 1, false);
            continue;
        }
        afterHex = false;
        switch (c) {
        case '\\': body += "\\\\"; break;
        case '"': body += "\\\""; break;
        case 7: body += "\\a"; break;
        case 8: body += "\\b"; break;
        case 9: body += "\\t"; break;
        case 10: body += "\\n"; break;
        case 11: body += "\\v"; break;
        case 12: body += "\\f"; break;
        case 13: body += "\\r"; break;
        default:
            if (c < 0x20) {
                AppendHex(body, "\\x", c, 1, false);
                afterHex = true;
            } else {
                body += ch;
            }
        }
    }
    const bool quoted = !text.empty() && (text.front() == ' ' || text.back() == ' ' ||
                                          text.find_first_of(",;=") != std::string::npos);
    if (!quoted) return body;
    std::string out = "\"";
    out += body;
    out += '"';
    return out;
}

std::optional<std::string> DecodeIniValue(std::string_view t)
{
    std::string out;
    Utf16Sink sink(out);
    size_t i = 0;
    while (i < t.size() && IsBlank(t[i])) ++i;
    bool quoted = false;
    size_t trailingBlanks = 0;  // blanks at the end outside quotes, which are dropped
    while (i < t.size()) {
        const char c = t[i];
        if (c == '\\') {
            i = Unescape(t, i + 1, sink);
            trailingBlanks = 0;
        } else if (quoted) {
            if (c == '"') {
                quoted = false;
                for (++i; i < t.size() && IsBlank(t[i]);) ++i;
                continue;
            }
            sink.byte(c);
            trailingBlanks = 0;
            ++i;
        } else if (c == '"') {
            quoted = true;
            ++i;
        } else if (c == ';') {
            break;  // a comment
        } else {
            sink.byte(c);
            trailingBlanks = IsBlank(c) ? trailingBlanks + 1 : 0;
            ++i;
        }
    }
    sink.flush();
    out.resize(out.size() - trailingBlanks);

    // A leading @ marks a typed value: @@ is a text beginning with @.
    if (out.starts_with("@@")) return out.substr(1);
    if (out.starts_with('@') && out.ends_with(')')) {
        const size_t paren = out.find('(');
        const std::string type = paren == std::string::npos ? std::string() : out.substr(1, paren - 1);
        if (type == "String" || type == "ByteArray") return out.substr(paren + 1, out.size() - paren - 2);
        if (type == "Invalid" || type == "Variant") return std::nullopt;
    }
    return out;
}

IniDocument IniDocument::parse(std::string_view text)
{
    IniDocument doc;
    // NUL bytes at the end are no text: the room a write in place took
    // before it was killed.  They are left out, and so gone at the next write.
    text = text.substr(0, text.find_last_not_of('\0') + 1);
    doc.finalNewline_ = text.empty() || text.back() == '\n';
    // The file's line end: the one its first line ends with.
    const size_t firstEnd = text.find('\n');
    doc.crlf_ = firstEnd != std::string_view::npos && firstEnd > 0 && text[firstEnd - 1] == '\r';
    std::vector<std::string_view> physical;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        physical.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    const auto content = [&](size_t k) {
        std::string_view body = physical[k];
        if (k == 0 && body.starts_with(kByteOrderMark)) body.remove_prefix(kByteOrderMark.size());
        if (body.ends_with('\r')) body.remove_suffix(1);
        return body;
    };

    std::string section;
    for (size_t k = 0; k < physical.size(); ++k) {
        Line line;
        line.raw = std::string(physical[k]);
        const std::string_view body = content(k);
        const std::string_view trimmed = Trimmed(body);
        if (trimmed.starts_with('[')) {
            std::string_view name = trimmed.substr(1);
            name = Trimmed(name.substr(0, name.find_first_of("];")));
            line.kind = Line::Header;
            line.section = section = SectionPath(name);
        } else if (!trimmed.empty() && trimmed.front() != ';') {
            const size_t eq = body.find('=');
            const std::string_view key = eq == std::string_view::npos ? std::string_view() : Trimmed(body.substr(0, eq));
            if (!key.empty()) {
                std::string value(body.substr(eq + 1));
                // A backslash at the end of the line goes on with the next.
                while (OddBackslashesAtEnd(value) && k + 1 < physical.size()) {
                    ++k;
                    line.raw += '\n';
                    line.raw += physical[k];
                    value += '\n';
                    value += content(k);
                }
                line.kind = Line::Entry;
                line.section = section;
                line.path = Joined(section, FilePath(key));
                line.value = DecodeIniValue(value);
            }
        }
        doc.lines_.push_back(std::move(line));
    }
    return doc;
}

std::string IniDocument::text() const
{
    std::string out;
    for (size_t k = 0; k < lines_.size(); ++k) {
        out += lines_[k].raw;
        if (k + 1 < lines_.size() || finalNewline_) out += '\n';
    }
    return out;
}

std::optional<std::string> IniDocument::value(std::string_view path) const
{
    const std::string p = NormalIniPath(path);
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it)
        if (it->kind == Line::Entry && it->path == p) return it->value;
    return std::nullopt;
}

std::vector<std::string> IniDocument::sections() const
{
    std::set<std::string> found;
    for (const Line& line : lines_)
        if (line.kind == Line::Entry && line.path.find('/') != std::string::npos)
            found.insert(line.path.substr(0, line.path.find('/')));
    return {found.begin(), found.end()};
}

void IniDocument::endLastLine()
{
    if (!finalNewline_ && crlf_ && !lines_.empty()) lines_.back().raw += '\r';
    finalNewline_ = true;
}

std::string IniDocument::newLine(std::string raw) const
{
    if (crlf_) raw += '\r';
    return raw;
}

bool IniDocument::set(std::string_view path, std::string_view value)
{
    const std::string p = NormalIniPath(path);
    if (p.empty()) return false;
    std::vector<size_t> found;
    for (size_t k = 0; k < lines_.size(); ++k)
        if (lines_[k].kind == Line::Entry && lines_[k].path == p) found.push_back(k);
    if (!found.empty()) {
        Line& last = lines_[found.back()];
        if (last.value == value) return false;
        endLastLine();
        // The line keeps its own line end.
        const bool cr = last.raw.ends_with('\r');
        last.raw = EntryText(last.section, p, value);
        if (cr) last.raw += '\r';
        last.value = std::string(value);
        // The lines of the same value before it would only confuse a reader.
        for (auto k = found.rbegin() + 1; k != found.rend(); ++k) lines_.erase(lines_.begin() + std::ptrdiff_t(*k));
        return true;
    }

    // A new value: after the last value of its section's last block.
    const size_t slash = p.find('/');
    const std::string section = slash == std::string::npos ? std::string() : p.substr(0, slash);
    Line line;
    line.kind = Line::Entry;
    line.section = section;
    line.path = p;
    line.value = std::string(value);
    line.raw = newLine(EntryText(section, p, value));
    endLastLine();
    std::optional<size_t> at;
    std::string current;
    for (size_t k = 0; k < lines_.size(); ++k) {
        if (lines_[k].kind == Line::Header) current = lines_[k].section;
        if (lines_[k].kind != Line::Other && current == section) at = k + 1;
    }
    if (at) {
        lines_.insert(lines_.begin() + std::ptrdiff_t(*at), std::move(line));
        return true;
    }
    if (!lines_.empty() && !Trimmed(lines_.back().raw).empty()) {
        Line blank;
        blank.raw = newLine("");
        lines_.push_back(std::move(blank));
    }
    Line header;
    header.kind = Line::Header;
    header.section = section;
    header.raw = newLine(HeaderText(section));
    lines_.push_back(std::move(header));
    lines_.push_back(std::move(line));
    return true;
}

bool IniDocument::remove(std::string_view path)
{
    const std::string p = NormalIniPath(path);
    if (p.empty()) return false;
    const auto below = [&p](const std::string& other) {
        return other == p || (other.size() > p.size() && other.starts_with(p) && other[p.size()] == '/');
    };
    if (std::none_of(lines_.begin(), lines_.end(), [&](const Line& line) {
            return (line.kind == Line::Entry && below(line.path)) || (line.kind == Line::Header && below(line.section));
        }))
        return false;
    endLastLine();
    const size_t before = lines_.size();
    std::erase_if(lines_, [&](const Line& line) { return line.kind == Line::Entry && below(line.path); });
    // A block of the removed section that holds no value any more goes whole.
    for (size_t k = 0; k < lines_.size();) {
        size_t end = k + 1;
        while (end < lines_.size() && lines_[end].kind != Line::Header) ++end;
        const bool empty = std::none_of(lines_.begin() + std::ptrdiff_t(k) + 1, lines_.begin() + std::ptrdiff_t(end),
                                        [](const Line& line) { return line.kind == Line::Entry; });
        if (lines_[k].kind == Line::Header && below(lines_[k].section) && empty) {
            lines_.erase(lines_.begin() + std::ptrdiff_t(k), lines_.begin() + std::ptrdiff_t(end));
        } else {
            k = end;
        }
    }
    return lines_.size() != before;
}

}  // namespace platform
