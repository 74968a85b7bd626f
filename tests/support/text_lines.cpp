#include "text_lines.h"

#include <sstream>

namespace testsupport {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<OutputSection> Sections(const std::vector<std::string>& lines) {
    std::vector<OutputSection> sections;
    for (const std::string& line : lines) {
        if (line.rfind("== ", 0) == 0) {
            sections.push_back({line.substr(3), {}});
        } else if (!sections.empty()) {
            sections.back().lines.push_back(line);
        }
    }
    return sections;
}

}  // namespace testsupport
