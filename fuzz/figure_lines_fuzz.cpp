// The stand-in crew add-on's own scenario lines, one per input line: read
// onto a figure, then written the way its save writes them, for a figure and
// for a transfer vessel, read back to the same figure.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "figure_lines.h"
#include "fuzz_check.h"

namespace {

// The search stops at size, so an array with no zero byte gives false instead of being read past
// its end.
bool Terminated(const char* text, size_t size) { return std::memchr(text, '\0', size) != nullptr; }

// Starts from a default figure, so a value the writer left out must equal the default to pass the
// later comparisons. Key and value are joined by one space, as a scenario line, and the reader
// must accept each line.
FigureRecord ReadBack(const FigureLine* lines, int n) {
    FigureRecord figure = DefaultFigure();
    for (int i = 0; i < n; ++i) {
        std::string line = std::string(lines[i].key) + " " + lines[i].value;
        FUZZ_CHECK(ReadFigureLine(line.c_str(), figure));
    }
    return figure;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    FigureRecord figure = DefaultFigure();
    size_t at = 0;
    // With <=, text ending in a newline also yields a last empty line: "a\n" reads "a", then "" at
    // 2, and at becomes 3, which ends the loop.
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        // The result is ignored, since arbitrary input may be refused. c_str() ends the line at
        // its first zero byte.
        ReadFigureLine(text.substr(at, end - at).c_str(), figure);
        at = end + 1;
    }
    // Checked before the strcmp calls below, which need terminated arrays.
    FUZZ_CHECK(Terminated(figure.mesh, sizeof(figure.mesh)) &&
               Terminated(figure.memberName, sizeof(figure.memberName)) &&
               Terminated(figure.senderName, sizeof(figure.senderName)));
    FUZZ_CHECK(figure.weight >= 5 && figure.weight <= 300);

    FigureLine lines[FIGURE_LINES_MAX];
    int n = FormatFigureLines(figure, false, true, lines);
    FigureRecord back = ReadBack(lines, n);
    FUZZ_CHECK(back.valueA == figure.valueA && back.valueB == figure.valueB && back.weight == figure.weight &&
               back.evaValue == figure.evaValue && back.asking == figure.asking &&
               back.walking == figure.walking && std::strcmp(back.mesh, figure.mesh) == 0);

    // The second form is compared by its two names and memberLoaded; mesh, asking and walking are
    // compared in the first form.
    n = FormatFigureLines(figure, true, true, lines);
    back = ReadBack(lines, n);
    FUZZ_CHECK(back.valueA == figure.valueA && back.valueB == figure.valueB && back.weight == figure.weight &&
               back.evaValue == figure.evaValue && back.memberLoaded);
    FUZZ_CHECK(std::strcmp(back.memberName, figure.memberName) == 0 &&
               std::strcmp(back.senderName, figure.senderName) == 0);
    return 0;
}
