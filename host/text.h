// Small text helpers for the host's readers of class files, scenarios and
// scripts. Names and keywords compare ignoring ASCII case, as the simulator's
// users expect.
#ifndef HOST_TEXT_H
#define HOST_TEXT_H

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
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

inline bool Same(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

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

// A whole word that is a finite number.
inline bool Number(const std::string& word, double* out) {
    if (word.empty()) return false;
    char* end = nullptr;
    *out = std::strtod(word.c_str(), &end);
    return end == word.c_str() + word.size() && std::isfinite(*out);
}

}  // namespace text
}  // namespace host

#endif
