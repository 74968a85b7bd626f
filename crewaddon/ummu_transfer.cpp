// A transfer vessel whose receiver is gone (deleted, or left out of the
// scenario it was loaded from) would wait for ever. Its member goes back to
// the ship that sent it, as a transfer to that ship; when that ship is gone
// too or has no room, the member steps out here as a figure that can walk
// into any ship.
#include <cstdio>
#include <cstring>

#include "airlock_point.h"
#include "crew_member.h"
#include "crew_vessels.h"
#include "hostfile.h"
#include "ummu.h"
#include "ummu_addon.h"

namespace {

const size_t VESSEL_NAME_MAX = 38;   // characters of a crew vessel's name
const size_t VESSEL_NAME_SIZE = 48;  // VESSEL_NAME_MAX, a clash number and the terminator
const size_t RECORD_PREFIX_LENGTH = sizeof(UMMU_EVA_PREFIX) - 1;

// The display name in a record's name ("UMmu_Capt-Ann Lee"), or the name a
// member saved without one gets on board.
const char* DisplayName(const TransferMember& member) {
    if (std::strlen(member.name) <= RECORD_PREFIX_LENGTH) return CREW_UNNAMED;
    return member.name + RECORD_PREFIX_LENGTH;
}

// The state of a crew vessel standing still at a place of its own: free
// flight, nothing burning.
void StandStill(VESSELSTATUS& status) {
    status.status = 0;
    status.fuel = 1.0;
    status.eng_main = 0.0;
    status.eng_hovr = 0.0;
}

}  // namespace

void UMmu::ComeBackIfReceiverGone() {
    if (IsTakenAboard(this) || !TransferReceiverGone(GetName())) return;
    int valueA, valueB, weight;
    if (!ReadMemberValues(this, valueA, valueB, weight)) return;  // it carries nobody
    TransferMember member;
    EvaRecord lastRecord{};
    IdentifyTransferMember(this, lastRecord, member);
    // Nobody it can name: it stays as it came, rather than become a member
    // made up from a stale record or from nothing.
    if (!member.known) return;
    char sender[POINT_TEXT_MAX + 1];
    bool sent = ReadPointText(this, CREW_FROM_POINT_ID, sender, sizeof(sender)) && SendBack(sender, member);
    // Made anew elsewhere, the member leaves this vessel behind; a member
    // that could not be made anew stays here and is tried again next step.
    if (!sent && !StayAsFigure(member)) return;
    // Out as a figure, the member's transfer has ended, and so has its
    // record's use: left behind, it would name a later vessel after it.
    if (!sent && member.ownRecordRead) hostfile::Remove(UMMU_TRANSFER_RECORD_FILE);
    oapiDeleteVessel(GetHandle());
}

bool UMmu::SendBack(const char* shipName, const TransferMember& member) {
    OBJHANDLE h = oapiGetObjectByName(shipName);
    VESSEL* ship = h != nullptr ? oapiGetVesselInterface(h) : nullptr;
    if (ship == nullptr || ship->GetName() == nullptr || std::strcmp(ship->GetName(), shipName) != 0)
        return false;
    bool found = false;
    AirlockPointData airlock{};
    ForEachAirlockPoint(ship, [&](const AirlockPointData& point) {
        found = AirlockTakesSomebody(point);
        if (found) airlock = point;
        return !found;
    });
    if (!found) return false;
    // The ship knows its transfer vessel by this name alone, and there can
    // be only one of that name.
    char name[VESSEL_NAME_SIZE];
    int n = std::snprintf(name, sizeof(name), "%s%s", UMMU_TRANSFER_PREFIX, shipName);
    if (n < 0 || static_cast<size_t>(n) > VESSEL_NAME_MAX || oapiGetObjectByName(name) != nullptr)
        return false;

    VESSELSTATUS status;
    ship->GetStatus(status);
    ship->Local2Rel(AirlockBoxCentre(airlock), status.rpos);
    StandStill(status);
    OBJHANDLE made = oapiCreateVessel(name, UMMU_CLASS_NAME, status);
    VESSEL* back = made != nullptr ? oapiGetVesselInterface(made) : nullptr;
    if (back == nullptr) {
        if (made != nullptr) oapiDeleteVessel(made);
        return false;
    }
    AddTextPoint(back, CREW_NAME_POINT_ID, DisplayName(member));
    back->CreateAttachment(true, _V(member.valueA, member.valueB, member.weight), _V(0, 0, 0), _V(0, 0, 0),
                           UMMU_MEMBER_ID, false);
    return true;
}

bool UMmu::StayAsFigure(const TransferMember& member) {
    char name[VESSEL_NAME_SIZE];
    std::snprintf(name, VESSEL_NAME_MAX + 1, "%s%s", UMMU_EVA_PREFIX, DisplayName(member));
    for (char* p = name; *p != '\0'; ++p)
        if (*p == ' ') *p = '_';
    AvoidNameClash(name, sizeof(name));

    VESSELSTATUS status;
    GetStatus(status);
    StandStill(status);
    OBJHANDLE made = oapiCreateVessel(name, UMMU_CLASS_NAME, status);
    if (made == nullptr) return false;
    if (UMmu* figure = dynamic_cast<UMmu*>(oapiGetVesselInterface(made)))
        figure->TakeMember(member.valueA, member.valueB, member.weight);
    return true;
}

void UMmu::TakeMember(int memberValueA, int memberValueB, int memberWeight) {
    valueA = memberValueA;
    valueB = memberValueB;
    weight = memberWeight;
    SetEmptyMass(weight);
    if (memberPoint != nullptr)
        SetAttachmentParams(memberPoint, _V(valueA, valueB, weight), _V(0, 0, 0), _V(0, 0, 0));
}
