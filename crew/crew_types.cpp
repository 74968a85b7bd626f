// The crew type table: which mesh the EVA figure of a member wears, from the
// crew add-on's identity files and the built-in types.
#include "addon_files.h"
#include "crew_manager.h"
#include "crew_state.h"
#include "hostfile.h"
#include "ummu_addon.h"

namespace {

const int TYPE_ROWS_FROM_FILES = 253;       // the identity folder fills rows up to here
const int TYPE_ROWS_WITHOUT_BUILTINS = 15;  // from this many rows on, the built-ins stay out

// The empty code is matched by no lookup, since SelectEvaMesh returns before its search when the
// code asked for is empty.
const CrewTypeEntry PASSENGER_TYPE = {"", "ummu/ummu", "passenger"};

const CrewTypeEntry BUILTIN_TYPES[] = {
    {"Capt", "ummu/ummup", "pilot"},
    {"Ast", "ummu/ummu", "astronaut"},
    {"Sec", "ummu/ummuSEC", "security"},
    {"Vip", "ummu/ummuVIP", "vip"},
    {"Sci", "ummu/ummuSCI", "scientist"},
    {"Bio", "ummu/ummuSCI", "biologist"},
    {"Doc", "ummu/ummuMED", "doctor"},
    {"Geo", "ummu/ummuSCI", "geologist"},
    {"Exo", "ummu/ummuSCI", "exobiologist"},
    {"Clim", "ummu/ummuSCI", "climatologist"},
    {"APhy", "ummu/ummuSCI", "astrophysicist"},
    {"Chem", "ummu/ummuSCI", "chemist"},
    {"Eng", "ummu/ummuTECH", "engineer"},
    {"Min", "ummu/ummuTECH", "miner"},
    {"Tech", "ummu/ummuTECH", "technician"},
    {"Spe", "ummu/ummuTECH", "mission specialist"},
};

// Parses straight into the first unused row. A name that does not parse leaves the count alone, so
// the next file is tried on the same row. The result is false once no more rows may come from
// files.
bool AddIdentityFile(const char* fileName, void*) {
    if (crewTypes.count >= TYPE_ROWS_FROM_FILES) return false;
    if (ParseIdentityName(fileName, crewTypes.rows[crewTypes.count])) ++crewTypes.count;
    return crewTypes.count < TYPE_ROWS_FROM_FILES;
}

}  // namespace

// Starts from an empty table, so building again does not pile up rows. Files go in ahead of the
// built-ins, which lets a folder's own "Sci" win over the built-in one in a search from the front.
void CrewManager::BuildCrewTypeTable() {
    crewTypes = CrewTypeTable{};
    crewTypes.rows[0] = PASSENGER_TYPE;
    crewTypes.count = 1;
    hostfile::List(UMMU_IDENTITY_PATTERN, AddIdentityFile, nullptr);
    // A folder with only a few types of its own still gets the usual ones.
    if (crewTypes.count < TYPE_ROWS_WITHOUT_BUILTINS)
        for (const CrewTypeEntry& type : BUILTIN_TYPES) crewTypes.rows[crewTypes.count++] = type;
}

// A mesh set on this crew manager, anything but the default name, overrides the type. Otherwise
// the first row with the code wins, and the search ends at the first row without a mesh.
const char* CrewManager::SelectEvaMesh(const char* typeCode) const {
    if (!crewtext::SameIgnoringCase(evaMesh, CREW_DEFAULT_EVAMESH)) return evaMesh;
    if (typeCode == nullptr || typeCode[0] == '\0') return CREW_FALLBACK_MESH;
    for (int i = 0; i < CREW_TYPE_ROWS && crewTypes.rows[i].mesh[0] != '\0'; ++i)
        if (crewtext::SameIgnoringCase(crewTypes.rows[i].code, typeCode)) return crewTypes.rows[i].mesh;
    return CREW_FALLBACK_MESH;
}
