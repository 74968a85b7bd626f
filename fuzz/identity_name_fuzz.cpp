// A file name in the crew add-on's identity folder
// ("ummuMedic-doctor-Med.cfg"): read into a crew type or refused, and a type
// read, named again the same way, reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "addon_files.h"
#include "crew_manager.h"
#include "fuzz_check.h"

namespace {

bool Terminated(const char* text, size_t size) { return std::memchr(text, '\0', size) != nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string name(reinterpret_cast<const char*>(data), size);
    CrewTypeEntry row{};
    std::memset(&row, 'x', sizeof(row));
    const CrewTypeEntry untouched = row;
    if (!ParseIdentityName(name.c_str(), row)) {
        FUZZ_CHECK(std::memcmp(&row, &untouched, sizeof(row)) == 0);
        return 0;
    }
    FUZZ_CHECK(Terminated(row.code, sizeof(row.code)) && Terminated(row.mesh, sizeof(row.mesh)) &&
               Terminated(row.function, sizeof(row.function)));
    FUZZ_CHECK(std::strlen(row.code) >= 2 && std::strlen(row.code) <= 4);
    FUZZ_CHECK(std::strncmp(row.mesh, "ummu/", 5) == 0);

    std::string again = std::string(row.mesh + 5) + "-" + row.function + "-" + row.code + ".cfg";
    CrewTypeEntry back{};
    FUZZ_CHECK(ParseIdentityName(again.c_str(), back));
    FUZZ_CHECK(std::strcmp(back.code, row.code) == 0 && std::strcmp(back.mesh, row.mesh) == 0 &&
               std::strcmp(back.function, row.function) == 0);
    return 0;
}
