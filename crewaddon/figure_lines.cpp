#include "figure_lines.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "crew_text.h"
#include "ummu_addon.h"

namespace {

const int DEFAULT_VALUEA = 41;
const int DEFAULT_VALUEB = 60;
const int DEFAULT_WEIGHT = 75;  // [kg]
const int DEFAULT_EVAVALUE = 100;
const char DEFAULT_MESH[] = "ummu/ummu";

// What a record or scenario line may hold; anything else is not believed.
struct Range {
    int min, max;
};
const Range VALUEA_RANGE = {0, 140};
const Range VALUEB_RANGE = {0, 180};
const Range WEIGHT_RANGE = {5, 300};  // [kg]
const Range EVAVALUE_RANGE = {0, 4000};

// Scenario lines of the figure, after the host's own.
const char KEY_MEMBER[] = "MEMBER";      // valueA valueB weight evaValue
const char KEY_MESH[] = "MESH";          // mesh name
const char KEY_BOARDING[] = "BOARDING";  // 1: asks to come aboard
const char KEY_WALKING[] = "WALKING";    // 1: on its way to an airlock
const char KEY_NAME[] = "NAME";          // transfer: display name, underscores for spaces
const char KEY_FROM[] = "FROM";          // transfer: the sending ship's name

bool InRange(int value, const Range& r) { return value >= r.min && value <= r.max; }

// The text after a line's key and its blanks, or null when the line has
// another key.
const char* ValueOf(const char* line, const char* key) {
    size_t n = std::strlen(key);
    if (std::strncmp(line, key, n) != 0) return nullptr;
    if (line[n] != ' ' && line[n] != '\t' && line[n] != '\0') return nullptr;
    const char* value = line + n;
    while (*value == ' ' || *value == '\t') ++value;
    return value;
}

// n whole numbers separated by blanks; false when one is missing or too big.
bool ReadNumbers(const char* text, int* out, int n) {
    for (int i = 0; i < n; ++i) {
        char* end = nullptr;
        errno = 0;
        long value = std::strtol(text, &end, 10);
        if (end == text || errno == ERANGE || value < INT_MIN || value > INT_MAX) return false;
        out[i] = static_cast<int>(value);
        text = end;
    }
    return true;
}

// The record belongs to this figure when its name, with underscores for
// spaces, begins the figure's name (which may carry a number after a clash).
bool RecordIsFor(const EvaRecord& record, const char* vesselName) {
    if (vesselName == nullptr || !crewtext::StartsWith(record.name, UMMU_EVA_PREFIX)) return false;
    size_t i = 0;
    for (; record.name[i] != '\0'; ++i) {
        char c = record.name[i] == ' ' ? '_' : record.name[i];
        if (vesselName[i] != c) return false;
    }
    return true;
}

// The first word of a value (a mesh, a name), cut to fit size bytes, with
// underscores turned into spaces or not.
void CopyWord(char* dst, size_t size, const char* src, bool underscoresAreSpaces) {
    size_t n = 0;
    while (n + 1 < size && src[n] != '\0' && src[n] != ' ' && src[n] != '\t') {
        dst[n] = (underscoresAreSpaces && src[n] == '_') ? ' ' : src[n];
        ++n;
    }
    dst[n] = '\0';
}

FigureLine Line(const char* key, const char* value) {
    FigureLine line{key, {0}};
    crewtext::CopyCut(line.value, sizeof(line.value), value, sizeof(line.value) - 1);
    return line;
}

}  // namespace

FigureRecord DefaultFigure() {
    FigureRecord figure{};
    figure.valueA = DEFAULT_VALUEA;
    figure.valueB = DEFAULT_VALUEB;
    figure.weight = DEFAULT_WEIGHT;
    figure.evaValue = DEFAULT_EVAVALUE;
    std::snprintf(figure.mesh, sizeof(figure.mesh), "%s", DEFAULT_MESH);
    return figure;
}

bool ReadFigureLine(const char* line, FigureRecord& figure) {
    if (const char* value = ValueOf(line, KEY_MEMBER)) {
        int n[4];
        if (ReadNumbers(value, n, 4) && InRange(n[0], VALUEA_RANGE) && InRange(n[1], VALUEB_RANGE) &&
            InRange(n[2], WEIGHT_RANGE) && InRange(n[3], EVAVALUE_RANGE)) {
            figure.valueA = n[0];
            figure.valueB = n[1];
            figure.weight = n[2];
            figure.evaValue = n[3];
            figure.memberLoaded = true;
        }
        return true;
    }
    if (const char* value = ValueOf(line, KEY_MESH)) {
        if (value[0] != '\0') CopyWord(figure.mesh, EVA_RECORD_TEXT_MAX + 1, value, false);
        return true;
    }
    if (const char* value = ValueOf(line, KEY_BOARDING)) {
        figure.asking = value[0] == '1';
        return true;
    }
    if (const char* value = ValueOf(line, KEY_WALKING)) {
        figure.walking = value[0] == '1';
        return true;
    }
    if (const char* value = ValueOf(line, KEY_NAME)) {
        CopyWord(figure.memberName, sizeof(figure.memberName), value, true);
        return true;
    }
    if (const char* value = ValueOf(line, KEY_FROM)) {
        CopyWord(figure.senderName, sizeof(figure.senderName), value, false);
        return true;
    }
    return false;
}

int FormatFigureLines(const FigureRecord& figure, bool transfer, bool withValues,
                      FigureLine out[FIGURE_LINES_MAX]) {
    char values[POINT_TEXT_MAX + 1];
    std::snprintf(values, sizeof(values), "%d %d %d %d", figure.valueA, figure.valueB, figure.weight,
                  figure.evaValue);
    int n = 0;
    if (transfer) {
        if (withValues) out[n++] = Line(KEY_MEMBER, values);
        if (figure.memberName[0] != '\0') {
            out[n] = Line(KEY_NAME, figure.memberName);
            for (char* p = out[n].value; *p != '\0'; ++p)
                if (*p == ' ') *p = '_';
            ++n;
        }
        if (figure.senderName[0] != '\0') out[n++] = Line(KEY_FROM, figure.senderName);
        return n;
    }
    out[n++] = Line(KEY_MEMBER, values);
    out[n++] = Line(KEY_MESH, figure.mesh);
    out[n++] = Line(KEY_BOARDING, figure.asking ? "1" : "0");
    out[n++] = Line(KEY_WALKING, figure.walking ? "1" : "0");
    return n;
}

bool TakeMemberRecord(const EvaRecord& record, const char* vesselName, FigureRecord& figure) {
    // An older record, or one for another figure, is not this member.
    if (!RecordIsFor(record, vesselName)) return false;
    if (!InRange(record.valueA, VALUEA_RANGE) || !InRange(record.valueB, VALUEB_RANGE) ||
        !InRange(record.weight, WEIGHT_RANGE) || !InRange(record.evaValue, EVAVALUE_RANGE))
        return false;
    figure.valueA = record.valueA;
    figure.valueB = record.valueB;
    figure.weight = record.weight;
    figure.evaValue = record.evaValue;
    // A mesh that is no word (it begins with a blank) names nothing to wear,
    // and a figure saved with it would load with another.
    char mesh[EVA_RECORD_TEXT_MAX + 1];
    CopyWord(mesh, sizeof(mesh), record.mesh, false);
    if (mesh[0] != '\0') std::memcpy(figure.mesh, mesh, sizeof(mesh));
    return true;
}
