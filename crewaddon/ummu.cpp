// The crew add-on's figure: who it is (from the member record or its
// scenario block), its class setup and its entry points.
#include "ummu.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "airlock_point.h"
#include "crew_manager.h"
#include "crew_vessels.h"
#include "ummu_addon.h"

// ==============================================================
// Some vessel parameters
// ==============================================================

namespace {

const double FIGURE_SIZE = 1.0;                        // mean radius [m]
const VECTOR3 FIGURE_PMI = {0.4, 0.1, 0.4};            // principal moments of inertia per mass [m^2]
const VECTOR3 FIGURE_CROSSSECTIONS = {0.8, 0.3, 0.8};  // projected along x, y, z [m^2]

// The point by which the figure can be carried, e.g. on a rover's seat.
const VECTOR3 CARRY_POS = {0, -0.9, 0};  // [m]
const VECTOR3 CARRY_DIR = {0, -1, 0};
const VECTOR3 CARRY_ROT = {0, 0, 1};
const char CARRY_ID[] = "UMmuSeat";
// The member point places nothing: its position carries (valueA, valueB, weight).
const VECTOR3 MEMBER_DIR = {0, 0, 0};
const VECTOR3 MEMBER_ROT = {0, 0, 0};

// Who the figure is when no record or scenario line says.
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

}  // namespace

// ==============================================================
// The figure
// ==============================================================

UMmu::UMmu(OBJHANDLE hVessel, int flightmodel)
    : VESSEL2(hVessel, flightmodel),
      transfer(false),
      valueA(DEFAULT_VALUEA),
      valueB(DEFAULT_VALUEB),
      weight(DEFAULT_WEIGHT),
      evaValue(DEFAULT_EVAVALUE),
      memberPoint(nullptr),
      asking(false),
      walking(false),
      walkTarget(nullptr),
      memberLoaded(false) {
    std::snprintf(mesh, sizeof(mesh), "%s", DEFAULT_MESH);
    memberName[0] = '\0';
    senderName[0] = '\0';
}

void UMmu::ReadMemberRecord() {
    EvaRecord record;
    bool wellFormed = false;
    if (!ReadEvaRecord(UMMU_EVA_RECORD_FILE, record, &wellFormed) || !wellFormed) return;
    // An older record, or one for another figure, is not this member.
    if (!RecordIsFor(record, GetName())) return;
    if (!InRange(record.valueA, VALUEA_RANGE) || !InRange(record.valueB, VALUEB_RANGE) ||
        !InRange(record.weight, WEIGHT_RANGE) || !InRange(record.evaValue, EVAVALUE_RANGE))
        return;
    valueA = record.valueA;
    valueB = record.valueB;
    weight = record.weight;
    evaValue = record.evaValue;
    if (record.mesh[0] != '\0') CopyWord(mesh, EVA_RECORD_TEXT_MAX + 1, record.mesh, false);
}

void UMmu::clbkSetClassCaps(FILEHANDLE cfg) {
    transfer = crewtext::StartsWith(GetName(), UMMU_TRANSFER_PREFIX);
    if (!transfer) ReadMemberRecord();

    SetSize(FIGURE_SIZE);
    SetEmptyMass(weight);
    SetPMI(FIGURE_PMI);
    SetCrossSections(FIGURE_CROSSSECTIONS);
    AddMesh(mesh);
    CreateAttachment(true, CARRY_POS, CARRY_DIR, CARRY_ROT, CARRY_ID);
    // A transfer vessel gets its member point from the ship that sends it.
    if (!transfer)
        memberPoint =
            CreateAttachment(true, _V(valueA, valueB, weight), MEMBER_DIR, MEMBER_ROT, UMMU_WAIT_ID);
}

// ==============================================================
// Scenario
// ==============================================================

void UMmu::clbkSaveState(FILEHANDLE scn) {
    SaveDefaultState(scn);
    char line[64];
    if (transfer) {
        // The points the sending ship gave it are not the host's to save:
        // the member's values, name and sender go into the block instead.
        if (ReadMemberValues(this, valueA, valueB, weight)) {
            std::snprintf(line, sizeof(line), "%d %d %d %d", valueA, valueB, weight, evaValue);
            oapiWriteScenario_string(scn, KEY_MEMBER, line);
        }
        char text[POINT_TEXT_MAX + 1];
        if (ReadPointText(this, CREW_NAME_POINT_ID, text, sizeof(text))) {
            for (char* p = text; *p != '\0'; ++p)
                if (*p == ' ') *p = '_';
            oapiWriteScenario_string(scn, KEY_NAME, text);
        }
        if (ReadPointText(this, CREW_FROM_POINT_ID, text, sizeof(text)))
            oapiWriteScenario_string(scn, KEY_FROM, text);
        return;
    }
    std::snprintf(line, sizeof(line), "%d %d %d %d", valueA, valueB, weight, evaValue);
    oapiWriteScenario_string(scn, KEY_MEMBER, line);
    oapiWriteScenario_string(scn, KEY_MESH, mesh);
    oapiWriteScenario_string(scn, KEY_BOARDING, asking ? "1" : "0");
    oapiWriteScenario_string(scn, KEY_WALKING, walking ? "1" : "0");
}

bool UMmu::ReadMemberLine(const char* line) {
    if (const char* value = ValueOf(line, KEY_MEMBER)) {
        int n[4];
        if (ReadNumbers(value, n, 4) && InRange(n[0], VALUEA_RANGE) && InRange(n[1], VALUEB_RANGE) &&
            InRange(n[2], WEIGHT_RANGE) && InRange(n[3], EVAVALUE_RANGE)) {
            valueA = n[0];
            valueB = n[1];
            weight = n[2];
            evaValue = n[3];
            memberLoaded = true;
        }
        return true;
    }
    if (const char* value = ValueOf(line, KEY_MESH)) {
        if (value[0] != '\0') CopyWord(mesh, EVA_RECORD_TEXT_MAX + 1, value, false);
        return true;
    }
    if (const char* value = ValueOf(line, KEY_BOARDING)) {
        asking = value[0] == '1';
        return true;
    }
    if (const char* value = ValueOf(line, KEY_WALKING)) {
        walking = value[0] == '1';
        return true;
    }
    if (const char* value = ValueOf(line, KEY_NAME)) {
        CopyWord(memberName, sizeof(memberName), value, true);
        return true;
    }
    if (const char* value = ValueOf(line, KEY_FROM)) {
        CopyWord(senderName, sizeof(senderName), value, false);
        return true;
    }
    return false;
}

void UMmu::clbkLoadStateEx(FILEHANDLE scn, void* status) {
    char* line;
    while (oapiReadScenario_nextline(scn, line))
        if (!ReadMemberLine(line)) ParseScenarioLineEx(line, status);
    ShowMember();
}

// Mass, mesh and member point after the scenario said who the figure is.
void UMmu::ShowMember() {
    SetEmptyMass(weight);
    if (transfer) {
        // Saved with the points its sender gave it, it needs them again to
        // be taken in; the member point last.
        if (memberName[0] != '\0') AddTextPoint(this, CREW_NAME_POINT_ID, memberName);
        if (senderName[0] != '\0') AddTextPoint(this, CREW_FROM_POINT_ID, senderName);
        int a, b, w;
        if (memberLoaded && !ReadMemberValues(this, a, b, w))
            CreateAttachment(true, _V(valueA, valueB, weight), MEMBER_DIR, MEMBER_ROT, UMMU_MEMBER_ID);
        return;
    }
    ClearMeshes();
    AddMesh(mesh);
    SetAttachmentParams(memberPoint, _V(valueA, valueB, weight), MEMBER_DIR, MEMBER_ROT);
    if (asking) AskToComeAboard();
}

// ==============================================================
// Module entry points
// ==============================================================

DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) { return new UMmu(hvessel, flightmodel); }

DLLCLBK void ovcExit(VESSEL* vessel) {
    if (vessel) delete static_cast<UMmu*>(vessel);
}
