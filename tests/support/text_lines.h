// Reading what the host prints: its output, traces, saved scenarios and state
// blocks, line by line.
#ifndef TESTS_SUPPORT_TEXT_LINES_H
#define TESTS_SUPPORT_TEXT_LINES_H

#include <string>
#include <vector>

namespace testsupport {

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

// A script's output cut at its "== " lines, which tell what comes next.
struct OutputSection {
    std::string heading;  // the "== " line without its mark
    std::vector<std::string> lines;
};
// Lines before the first heading belong to no section.
std::vector<OutputSection> Sections(const std::vector<std::string>& lines);

}  // namespace testsupport

#endif
