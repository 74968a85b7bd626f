// Reading what the host prints: its output, traces, saved scenarios and state
// blocks, line by line.
#ifndef TESTS_SUPPORT_TEXT_LINES_H
#define TESTS_SUPPORT_TEXT_LINES_H

#include <string>
#include <vector>

namespace testsupport {

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

// What follows the key on the first line whose first word is the key
// ("VEL" in a state block's "  VEL 0 0 1.5" gives "0 0 1.5"); "" when none has it.
std::string Field(const std::vector<std::string>& lines, const std::string& key);
// The numbers of a text of numbers apart by blanks ("0 0 1.5"); empty when
// some word is not a number.
std::vector<double> Numbers(const std::string& text);
// A trace's calls: its lines less the markers ("# clbkPostStep t=0.1").
std::vector<std::string> Calls(const std::vector<std::string>& trace);

// A script's output cut at its "== " lines, which tell what comes next.
struct OutputSection {
    std::string heading;  // the "== " line without its mark
    std::vector<std::string> lines;
};
// Lines before the first heading belong to no section.
std::vector<OutputSection> Sections(const std::vector<std::string>& lines);

}  // namespace testsupport

#endif
