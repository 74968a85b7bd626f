// A member record file's bytes, as another ship or the crew add-on wrote
// them: decoded field by field, encoded again to the same record, and judged
// by the stand-in add-on's figure the way it judges the file it reads.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "eva_record.h"
#include "figure_lines.h"
#include "fuzz_check.h"

namespace {

bool SameRecord(const EvaRecord& a, const EvaRecord& b) {
    return std::strcmp(a.name, b.name) == 0 && std::strcmp(a.mesh, b.mesh) == 0 && a.valueA == b.valueA &&
           a.valueB == b.valueB && a.evaValue == b.evaValue && a.weight == b.weight &&
           a.reserved == b.reserved && a.ejected == b.ejected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A file shorter than one record is refused before decoding; a longer
    // one gives its first record.
    if (size < EVA_RECORD_SIZE) return 0;
    EvaRecord record;
    bool wellFormed = DecodeEvaRecord(data, record);
    FUZZ_CHECK(std::memchr(record.name, '\0', sizeof(record.name)) != nullptr);
    FUZZ_CHECK(std::memchr(record.mesh, '\0', sizeof(record.mesh)) != nullptr);

    // Writing keeps EVA_RECORD_TEXT_MAX characters of each text.
    EvaRecord cut = record;
    cut.name[EVA_RECORD_TEXT_MAX] = '\0';
    cut.mesh[EVA_RECORD_TEXT_MAX] = '\0';
    unsigned char bytes[EVA_RECORD_SIZE];
    EncodeEvaRecord(record, bytes);
    EvaRecord back;
    FUZZ_CHECK(DecodeEvaRecord(bytes, back));
    FUZZ_CHECK(SameRecord(cut, back));

    if (!wellFormed) return 0;
    // The figure named after the record takes its member, or keeps its own.
    FigureRecord figure = DefaultFigure();
    const FigureRecord before = figure;
    char vesselName[EVA_RECORD_TEXT_SIZE];
    std::memcpy(vesselName, record.name, sizeof(vesselName));
    for (char* p = vesselName; *p != '\0'; ++p)
        if (*p == ' ') *p = '_';
    if (TakeMemberRecord(record, vesselName, figure)) {
        FUZZ_CHECK(figure.valueA == record.valueA && figure.weight == record.weight);
        FUZZ_CHECK(figure.weight >= 5 && figure.weight <= 300);
    } else {
        FUZZ_CHECK(std::memcmp(&figure, &before, sizeof(figure)) == 0);
    }
    FUZZ_CHECK(std::memchr(figure.mesh, '\0', sizeof(figure.mesh)) != nullptr);

    // What the figure took, saved with it, loads back.
    FigureLine lines[FIGURE_LINES_MAX];
    int n = FormatFigureLines(figure, false, true, lines);
    FigureRecord loaded = DefaultFigure();
    for (int i = 0; i < n; ++i) {
        std::string line = std::string(lines[i].key) + " " + lines[i].value;
        FUZZ_CHECK(ReadFigureLine(line.c_str(), loaded));
    }
    FUZZ_CHECK(std::strcmp(loaded.mesh, figure.mesh) == 0);
    FUZZ_CHECK(loaded.valueA == figure.valueA && loaded.valueB == figure.valueB &&
               loaded.weight == figure.weight && loaded.evaValue == figure.evaValue);
    return 0;
}
