#include "crew_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "crew_text.h"
#include "ummu_addon.h"

namespace {

const size_t KEY_LENGTH = sizeof(UMMU_SCENARIO_KEY) - 1;
const size_t NUMBER_FIELD_MAX = 5;  // characters of a value read from a crew line

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The leading decimal integer of at most NUMBER_FIELD_MAX characters,
// ending at a "-"; 0 when the text does not start with a number.
int ReadValue(const char* text) {
    char field[NUMBER_FIELD_MAX + 1];
    size_t n = 0;
    while (n < NUMBER_FIELD_MAX && text[n] != '\0' && text[n] != '-') {
        field[n] = text[n];
        ++n;
    }
    field[n] = '\0';
    return static_cast<int>(std::strtol(field, nullptr, 10));
}

bool InRange(int value, int lo, int hi) { return value >= lo && value <= hi; }

// Builds a member from a crew line's value word, e.g. Capt-Ann_Lee-41-65-74.
// Values are tested, not clamped: a line out of range brings nobody.
bool ParseCrewWord(const char* word, CrewMember& m) {
    m = CrewMember{};  // the slot may still hold a member who left
    if (word[0] != '-') {
        size_t n = 0;
        while (n < CREW_TYPECODE_MAX && word[n] != '\0' && word[n] != '-') ++n;
        crewtext::CopyCut(m.typeCode, sizeof(m.typeCode), word, n);
    }
    const char* d1 = std::strchr(word, '-');
    if (d1 == nullptr) return false;
    const char* d2 = std::strchr(d1 + 1, '-');
    size_t nameLen = d2 != nullptr ? static_cast<size_t>(d2 - (d1 + 1)) : std::strlen(d1 + 1);
    crewtext::CopyCut(m.name, sizeof(m.name), d1 + 1, nameLen < CREW_NAME_MAX ? nameLen : CREW_NAME_MAX);
    for (char* p = m.name; *p != '\0'; ++p)
        if (*p == '_') *p = ' ';
    crewtext::SanitizeName(m.name);
    if (d2 == nullptr) return false;
    // Saved so by a lander that let a member without a name aboard.
    if (m.name[0] == '\0') crewtext::CopyCut(m.name, sizeof(m.name), CREW_UNNAMED, CREW_NAME_MAX);

    m.valueA = ReadValue(d2 + 1);
    if (!InRange(m.valueA, CREW_VALUEA_MIN, CREW_VALUEA_MAX)) return false;
    const char* d3 = std::strchr(d2 + 1, '-');
    if (d3 == nullptr) return false;
    // A valueB of 0 is legal on board, so it must load back too.
    m.valueB = ReadValue(d3 + 1);
    if (!InRange(m.valueB, CREW_VALUEB_MIN, CREW_VALUEB_MAX)) return false;
    const char* d4 = std::strchr(d3 + 1, '-');
    if (d4 == nullptr) return false;
    int weight = ReadValue(d4 + 1);
    if (!InRange(weight, CREW_WEIGHT_MIN, CREW_WEIGHT_MAX)) return false;
    m.weight = weight;
    return true;
}

// The line's value: leading blanks skipped, at most CREW_SCENARIO_WORD_MAX
// characters, up to the first blank.
void ValueWord(const char* value, char* word) {
    size_t n = 0;
    while (n < static_cast<size_t>(CREW_SCENARIO_WORD_MAX) && value[n] != '\0' && !IsBlank(value[n])) {
        word[n] = value[n];
        ++n;
    }
    word[n] = '\0';
}

}  // namespace

bool IsCrewLine(const char* line) {
    for (size_t i = 0; i < KEY_LENGTH; ++i) {
        char c = line[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
        if (c != UMMU_SCENARIO_KEY[i]) return false;  // also stops at a short line's end
    }
    return true;
}

const char* CrewLineValue(const char* line) {
    if (line == nullptr || !IsCrewLine(line)) return nullptr;
    const char* value = line + KEY_LENGTH;
    while (IsBlank(*value)) ++value;
    return value;
}

bool ParseCrewLine(const char* line, CrewMember& m) {
    const char* value = CrewLineValue(line);
    if (value == nullptr) {
        m = CrewMember{};
        return false;
    }
    char word[CREW_SCENARIO_WORD_MAX + 1];
    ValueWord(value, word);
    if (ParseCrewWord(word, m)) return true;
    m = CrewMember{};
    return false;
}

void FormatCrewWord(const CrewMember& m, char* word, size_t size) {
    if (size == 0) return;
    std::snprintf(word, size, "%s-%s-%i-%i-%i", m.typeCode, m.name, m.valueA, m.valueB,
                  static_cast<int>(m.weight));
    // The value is one word: no blank may split it.
    for (char* p = word; *p != '\0'; ++p)
        if (IsBlank(*p)) *p = '_';
}
