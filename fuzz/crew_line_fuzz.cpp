// A crew line ("UMMUCREW Capt-Ann_Lee-41-65-74"): read or refused, and a
// member read, written back the way a save writes it, reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "crew_line.h"
#include "crew_manager.h"
#include "fuzz_check.h"

namespace {

// Texts are compared up to their terminator, so leftover bytes behind it don't count; the numbers
// must match exactly, with no tolerance for rounding.
bool SameMember(const CrewMember& a, const CrewMember& b) {
    return std::strcmp(a.name, b.name) == 0 && std::strcmp(a.typeCode, b.typeCode) == 0 &&
           a.valueA == b.valueA && a.valueB == b.valueB && a.weight == b.weight;
}

bool Terminated(const char* text, size_t size) { return std::memchr(text, '\0', size) != nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The input has no terminator of its own; the string adds one, and a zero byte inside the
    // input ends the line early for the parser.
    std::string line(reinterpret_cast<const char*>(data), size);
    CrewMember m;
    if (!ParseCrewLine(line.c_str(), m)) return 0;

    // Order matters: strlen runs only once a terminator is known to lie inside the array.
    FUZZ_CHECK(Terminated(m.name, sizeof(m.name)) && std::strlen(m.name) <= CREW_NAME_MAX);
    FUZZ_CHECK(Terminated(m.typeCode, sizeof(m.typeCode)) && std::strlen(m.typeCode) <= CREW_TYPECODE_MAX);
    FUZZ_CHECK(m.name[0] != '\0');
    FUZZ_CHECK(m.valueA >= CREW_VALUEA_MIN && m.valueA <= CREW_VALUEA_MAX);
    FUZZ_CHECK(m.valueB >= CREW_VALUEB_MIN && m.valueB <= CREW_VALUEB_MAX);
    FUZZ_CHECK(m.weight >= CREW_WEIGHT_MIN && m.weight <= CREW_WEIGHT_MAX);

    char word[CREW_SCENARIO_WORD_MAX + 1];
    FormatCrewWord(m, word, sizeof(word));
    // The formatted word lacks the key, which the parser needs in front.
    std::string saved = std::string("UMMUCREW ") + word;
    CrewMember back;
    // Refusal was fine for raw input, but a member once accepted must be readable after saving.
    FUZZ_CHECK(ParseCrewLine(saved.c_str(), back));
    FUZZ_CHECK(SameMember(m, back));
    return 0;
}
