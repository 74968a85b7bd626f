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

// A whole word that is a finite decimal number ("12", "-0.5", "1e-3"); the
// hexadecimal and named forms strtod also knows are not numbers to a user.
inline bool Number(const std::string& word, double* out) {
    if (word.empty()) return false;
    for (char c : word)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.' && c != 'e' &&
            c != 'E')
            return false;
    char* end = nullptr;
    *out = std::strtod(word.c_str(), &end);
    return end == word.c_str() + word.size() && std::isfinite(*out);
}

// The n words from words[first] on, when they are the last and all numbers.
inline bool Numbers(const std::vector<std::string>& words, size_t first, double* out, size_t n) {
    if (words.size() != first + n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!Number(words[first + i], &out[i])) return false;
    return true;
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
