// The crew in the scenario: one "UMMUCREW" line per member, in the crew
// add-on's format, so that scenarios travel between ships that follow it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "crew_line.h"
#include "crew_manager.h"
#include "ummu_addon.h"

namespace {

const size_t KEY_LENGTH = sizeof(UMMU_SCENARIO_KEY) - 1;
const size_t NUMBER_FIELD_MAX = 5;  // characters of a value read from a crew line

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

bool IsCrewLine(const char* line) {
    for (size_t i = 0; i < KEY_LENGTH; ++i) {
        char c = line[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
        if (c != UMMU_SCENARIO_KEY[i]) return false;  // also stops at a short line's end
    }
    return true;
}

namespace {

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
    CrewManager::SanitizeName(m.name);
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
void ValueWord(const char* afterKey, char* word) {
    while (IsBlank(*afterKey)) ++afterKey;
    size_t n = 0;
    while (n < static_cast<size_t>(CREW_SCENARIO_WORD_MAX) && afterKey[n] != '\0' && !IsBlank(afterKey[n])) {
        word[n] = afterKey[n];
        ++n;
    }
    word[n] = '\0';
}

}  // namespace

bool ParseCrewLine(const char* line, CrewMember& m) {
    if (line == nullptr || !IsCrewLine(line)) {
        m = CrewMember{};
        return false;
    }
    char word[CREW_SCENARIO_WORD_MAX + 1];
    ValueWord(line + KEY_LENGTH, word);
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

int CrewManager::SaveToScenario(FILEHANDLE scn) {
    if (scn == nullptr) return 0;
    int written = 0;
    for (int i = 0; IsSetUp() && i < memberCount; ++i) {
        char word[CREW_SCENARIO_WORD_MAX + 1];
        FormatCrewWord(members[i], word, sizeof(word));
        oapiWriteScenario_string(scn, UMMU_SCENARIO_KEY, word);
        ++written;
    }
    for (int i = 0; i < keptCrewLineCount; ++i, ++written)
        oapiWriteScenario_string(scn, UMMU_SCENARIO_KEY, keptCrewLines[i]);
    return written > 0 ? 1 : 0;
}

// A crew line that brings nobody aboard is still somebody's: without the
// crew add-on this machine cannot hold a crew, a full ship has no seat for
// one more, and a line it cannot read may be another ship's. It goes back
// out unchanged on the next save. A ship that could hold a crew says on the
// debug line that this one did not come aboard, and why (without the add-on
// the ship already says that it has no crew at all).
void CrewManager::KeepCrewLine(const char* line, const char* why) {
    if (keptCrewLineCount >= CREW_KEPT_LINES || !IsCrewLine(line)) return;
    const char* rest = line + KEY_LENGTH;
    while (IsBlank(*rest)) ++rest;
    if (*rest == '\0') return;  // no value: nobody to keep
    crewtext::CopyCut(keptCrewLines[keptCrewLineCount], sizeof(keptCrewLines[0]), rest,
                      CREW_SCENARIO_WORD_MAX);
    if (why != nullptr)
        std::snprintf(oapiDebugString(), OAPI_DEBUGSTRING_SIZE, "crew line kept, nobody aboard (%s): %.80s",
                      why, keptCrewLines[keptCrewLineCount]);
    ++keptCrewLineCount;
}

int CrewManager::LoadScenarioLine(const char* line) {
    if (line == nullptr) return 0;
    if (!IsSetUp()) {
        KeepCrewLine(line, nullptr);
        return 0;
    }

    // The scenario replaces whatever crew the ship had before its state was read.
    if (scenarioLoadCount == -1) {
        ChangeEmptyMass(-crewMass);
        for (CrewMember& m : members) m = CrewMember{};
        crewMass = 0.0;
        scenarioLoadCount = 0;
        memberCount = 0;
        keptCrewLineCount = 0;  // nothing reads a kept line past the count
        PublishFreeSeats(maxSeats);
        if (AirlockChannel* channel = Channel()) channel->SetSpareValue(0);
    }

    if (!IsCrewLine(line)) return 0;
    if (memberCount >= maxSeats || memberCount >= CREW_MAX_ON_BOARD) {
        KeepCrewLine(line, "no free seat");
        return 0;
    }

    CrewMember& m = members[memberCount];
    if (!ParseCrewLine(line, m)) {
        KeepCrewLine(line, "not a member this ship can read");
        return 0;
    }

    ++scenarioLoadCount;
    ++memberCount;
    PublishFreeSeats(maxSeats - memberCount);
    ChangeEmptyMass(m.weight);
    crewMass += m.weight;
    return 1;
}
