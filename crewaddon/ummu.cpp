// The crew add-on's figure: who it is (from the member record or its
// scenario block), its class setup and its entry points.
#include "ummu.h"

#include <cstdio>

#include "airlock_point.h"
#include "crew_text.h"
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

}  // namespace

// ==============================================================
// The figure
// ==============================================================

UMmu::UMmu(OBJHANDLE hVessel, int flightmodel)
    : VESSEL2(hVessel, flightmodel),
      FigureRecord(DefaultFigure()),
      transfer(false),
      memberPoint(nullptr),
      walkTarget(nullptr) {}

void UMmu::ReadMemberRecord() {
    EvaRecord record;
    bool wellFormed = false;
    if (!ReadEvaRecord(UMMU_EVA_RECORD_FILE, record, &wellFormed) || !wellFormed) return;
    TakeMemberRecord(record, GetName(), *this);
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
            CreateAttachment(true, _V(valueA, valueB, weight), MEMBER_DIR, MEMBER_ROT, CREW_WAIT_POINT_ID);
}

// ==============================================================
// Scenario
// ==============================================================

void UMmu::clbkSaveState(FILEHANDLE scn) {
    SaveDefaultState(scn);
    TakeValuesFromMemberPoint();
    FigureRecord saved = *this;
    bool withValues = true;
    if (transfer) {
        // The points the sending ship gave it are not the host's to save:
        // the member's values, name and sender go into the block instead.
        withValues = ReadMemberValues(this, valueA, valueB, weight);
        saved = *this;
        ReadPointText(this, CREW_NAME_POINT_ID, saved.memberName, sizeof(saved.memberName));
        ReadPointText(this, CREW_FROM_POINT_ID, saved.senderName, sizeof(saved.senderName));
    }
    FigureLine lines[FIGURE_LINES_MAX];
    int n = FormatFigureLines(saved, transfer, withValues, lines);
    for (int i = 0; i < n; ++i) oapiWriteScenario_string(scn, lines[i].key, lines[i].value);
}

void UMmu::clbkLoadStateEx(FILEHANDLE scn, void* status) {
    char* line;
    while (oapiReadScenario_nextline(scn, line))
        if (!ReadFigureLine(line, *this)) ParseScenarioLineEx(line, status);
    ShowMember();
}

void UMmu::TakeValuesFromMemberPoint() {
    if (transfer || memberPoint == nullptr) return;
    VECTOR3 values, dir, rot;
    GetAttachmentParams(memberPoint, values, dir, rot);
    valueA = TruncateToInt(values.x);
    valueB = TruncateToInt(values.y);
    int w = TruncateToInt(values.z);
    if (w != weight) SetEmptyMass(w);
    weight = w;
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
