// Small text helpers for the host's readers of class files, scenarios and
// scripts. Names and keywords compare ignoring ASCII case, as the simulator's
// users expect.
#ifndef HOST_TEXT_H
#define HOST_TEXT_H

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace host {
namespace text {

inline std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

inline std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

inline bool Same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

inline bool Blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

inline std::string TrimLeft(const std::string& s) {
    size_t b = 0;
    while (b < s.size() && Blank(s[b])) ++b;
    return s.substr(b);
}

inline std::string Trim(const std::string& s) {
    std::string out = TrimLeft(s);
    while (!out.empty() && Blank(out.back())) out.pop_back();
    return out;
}

// The same without a copy, for readers that look at many lines.
inline std::string_view TrimView(std::string_view s) {
    while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
    return s;
}

// Whitespace-separated words.
inline std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && Blank(s[i])) ++i;
        size_t b = i;
        while (i < s.size() && !Blank(s[i])) ++i;
        if (i > b) out.push_back(s.substr(b, i - b));
    }
    return out;
}

// Only the characters a decimal number is written with: the hexadecimal and
// named forms strtod also knows ("0x1p3", "inf") are not numbers to a user.
inline bool DecimalCharacters(const std::string& word) {
    if (word.empty()) return false;
    for (char c : word)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.' && c != 'e' &&
            c != 'E')
            return false;
    return true;
}

// A whole word that is a finite decimal number ("12", "-0.5", "1e-3").
inline bool Number(const std::string& word, double* out) {
    if (!DecimalCharacters(word)) return false;
    char* end = nullptr;
    *out = std::strtod(word.c_str(), &end);
    return end == word.c_str() + word.size() && std::isfinite(*out);
}

// A word written as a decimal number that no double holds ("1e400", "-2e308"):
// a number to whoever wrote it, out of range to the host, and said so.
inline bool OutOfRange(const std::string& word) {
    if (!DecimalCharacters(word)) return false;
    char* end = nullptr;
    double v = std::strtod(word.c_str(), &end);
    return end == word.c_str() + word.size() && std::isinf(v);
}

// The first of the words from words[first] on that is out of range, or "".
inline std::string OutOfRangeWord(const std::vector<std::string>& words, size_t first) {
    for (size_t i = first; i < words.size(); ++i)
        if (OutOfRange(words[i])) return words[i];
    return std::string();
}

// A text without the UTF-8 byte-order mark that Windows editors put first.
inline std::string_view WithoutByteOrderMark(std::string_view s) {
    if (s.size() >= 3 && s.compare(0, 3, "\xEF\xBB\xBF") == 0) s.remove_prefix(3);
    return s;
}

// The n words from words[first] on, when they are the last and all numbers.
inline bool Numbers(const std::vector<std::string>& words, size_t first, double* out, size_t n) {
    if (words.size() != first + n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!Number(words[first + i], &out[i])) return false;
    return true;
}

// The length of the UTF-8 character that starts at s[i] (1 to 4), or 0 when
// the bytes there are no character: a stray continuation byte, a sequence
// cut short, an overlong form, a surrogate or a value past U+10FFFF.
inline size_t Utf8Length(std::string_view s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    const unsigned char second = static_cast<unsigned char>(s[i + 1]);
    if (c == 0xE0 && second < 0xA0) return 0;  // overlong
    if (c == 0xED && second > 0x9F) return 0;  // a surrogate
    if (c == 0xF0 && second < 0x90) return 0;  // overlong
    if (c == 0xF4 && second > 0x8F) return 0;  // past U+10FFFF
    return n;
}

// The text with every byte that is not part of a UTF-8 character written as
// \xNN, so that a terminal or an XML reader sees text, and the user sees
// which bytes were there.
inline std::string EscapeBadUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        size_t n = Utf8Length(s, i);
        if (n == 0) {
            static const char kHex[] = "0123456789ABCDEF";
            const unsigned char c = static_cast<unsigned char>(s[i]);
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
            n = 1;
        } else {
            out.append(s.data() + i, n);
        }
        i += n;
    }
    return out;
}

// Outside text as an error message shows it: at most `max` bytes, never a
// line break or other control character, a long text cut with "...".
inline std::string Shown(const std::string& s, size_t max = 60) {
    std::string out;
    for (size_t i = 0; i < s.size() && out.size() < max; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        out += c < 0x20 || c == 0x7f ? '?' : s[i];
    }
    if (out.size() < s.size()) {
        // Not in the middle of a UTF-8 character.
        while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
        if (!out.empty() && (static_cast<unsigned char>(out.back()) & 0x80) != 0) out.pop_back();
        out += "...";
    }
    return out;
}

}  // namespace text
}  // namespace host

#endif
