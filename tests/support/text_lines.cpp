/*
 * Cuts host output into lines, fields, numbers and sections. Lines does the first cut; Field,
 * Calls and Sections take lines of that kind, and Numbers can parse the text that Field returns. A
 * missing key or a word that is not a number gives an empty result, not an error.
 */
#include "text_lines.h"

#include <cstdlib>
#include <sstream>

namespace testsupport {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    // A final line end adds no extra line: "a\n" gives one line and "" gives none, while an empty
    // line in between is kept.
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string Field(const std::vector<std::string>& lines, const std::string& key) {
    for (const std::string& line : lines) {
        std::istringstream words(line);
        std::string first;
        // The whole first word must match, so "VELX 1" is passed over when the key is "VEL".
        if (!(words >> first) || first != key) continue;
        std::string rest;
        std::getline(words >> std::ws, rest);
        return rest;
    }
    return "";
}

std::vector<double> Numbers(const std::string& text) {
    std::vector<double> numbers;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        char* end = nullptr;
        double x = std::strtod(word.c_str(), &end);
        // The parse has to use up the whole word. "1.5m" stops at the m, and one such word
        // discards the numbers already read.
        if (end != word.c_str() + word.size()) return {};
        numbers.push_back(x);
    }
    return numbers;
}

std::vector<std::string> Calls(const std::vector<std::string>& trace) {
    std::vector<std::string> calls;
    for (const std::string& line : trace)
        if (line.empty() || line[0] != '#') calls.push_back(line);
    return calls;
}

std::vector<OutputSection> Sections(const std::vector<std::string>& lines) {
    std::vector<OutputSection> sections;
    for (const std::string& line : lines) {
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test.
        if (line.rfind("== ", 0) == 0) {
            sections.push_back({line.substr(3), {}});
        } else if (!sections.empty()) {
            sections.back().lines.push_back(line);
        }
    }
    return sections;
}

}  // namespace testsupport
