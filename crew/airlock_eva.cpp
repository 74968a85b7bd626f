// Sending a member out through the airlock channel: as an EVA figure next to
// the ship, or across to a docked ship as a transfer vessel that the receiver
// takes in by its name.
#include <cmath>
#include <cstdio>

#include "airlock_channel.h"
#include "airlock_point.h"
#include "crew_manager.h"
#include "crew_state.h"
#include "crew_vessels.h"
#include "eva_record.h"
#include "hostfile.h"
#include "ummu_addon.h"

namespace {

// A turning ship flings the member off: m/s of push per rad/s of pitch and yaw.
const double PUSH_PER_TURN_RATE = 5.0;

const size_t VESSEL_NAME_MAX = 38;   // characters of an EVA or transfer vessel's name
const size_t VESSEL_NAME_SIZE = 48;  // VESSEL_NAME_MAX, a clash number and the terminator

// The elementary rotations of a figure's rotation (a, b, c), composed as
// Rx(a) * Ry(b) * Rz(c).
MATRIX3 RotationOf(const VECTOR3& r) {
    double ca = std::cos(r.x), sa = std::sin(r.x);
    double cb = std::cos(r.y), sb = std::sin(r.y);
    double cc = std::cos(r.z), sc = std::sin(r.z);
    MATRIX3 rx = _M(1, 0, 0, 0, ca, sa, 0, -sa, ca);
    MATRIX3 ry = _M(cb, 0, sb, 0, 1, 0, -sb, 0, cb);
    MATRIX3 rz = _M(cc, sc, 0, -sc, cc, 0, 0, 0, 1);
    return mul(mul(rx, ry), rz);
}

// "prefix" and text, cut to VESSEL_NAME_MAX characters; false when text had
// to be cut.
bool BuildVesselName(char* out, const char* prefix, const char* text) {
    int n = std::snprintf(out, VESSEL_NAME_MAX + 1, "%s%s", prefix, text);
    return n >= 0 && static_cast<size_t>(n) <= VESSEL_NAME_MAX;
}

// Another transfer stands in the way of one that would make this vessel: a
// vessel of that name is still there (the receiver knows its transfer vessel
// by the name alone), or a transfer vessel that waits for its receiver has
// nothing but the shared record to name its member (one that another module
// made), and a new record would take that name away. A transfer vessel that
// carries its member's name holds up no transfer to another ship. 0 when
// nothing is in the way, else the refusal.
int TransferInTheWay(const char* vesselName) {
    if (oapiGetObjectByName(vesselName) != nullptr) return -7;
    int count = static_cast<int>(oapiGetVesselCount());
    for (int i = 0; i < count; ++i) {
        OBJHANDLE h = oapiGetVesselByIndex(i);
        char name[VESSEL_NAME_SIZE];
        oapiGetObjectName(h, name, sizeof(name));
        if (!crewtext::StartsWith(name, UMMU_TRANSFER_PREFIX)) continue;
        VESSEL* v = oapiGetVesselInterface(h);
        if (v == nullptr || !crewtext::StartsWith(v->GetClassNameA(), UMMU_CLASS_PREFIX)) continue;
        if (IsTakenAboard(v) || TransferReceiverGone(v->GetName())) continue;
        EvaRecord lastRecord = evaRecordBuffer;
        TransferMember member;
        IdentifyTransferMember(v, lastRecord, member, CrewManager::AnyShipHolds);
        if (member.needsRecord) return -8;
    }
    return 0;
}

// The first open airlock point of the ship: 1 found, -2 only closed ones,
// -1 none at all.
int FindOpenAirlock(VESSEL* ship, AirlockPointData& found) {
    int result = -1;
    ForEachAirlockPoint(ship, [&](const AirlockPointData& point) {
        if (point.open == 0) {
            result = -2;
            return true;
        }
        found = point;
        result = 1;
        return false;
    });
    return result;
}

}  // namespace

OBJHANDLE AirlockChannel::DockedShip(int port) const {
    if (ownInterface == nullptr || port < 0 || static_cast<DWORD>(port) >= ownInterface->DockCount())
        return nullptr;
    DOCKHANDLE dock = ownInterface->GetDockHandle(static_cast<UINT>(port));
    return dock != nullptr ? ownInterface->GetDockStatus(dock) : nullptr;
}

int AirlockChannel::GetDockedFreeSeats(int port) const {
    if (airlockPoint == nullptr || ownInterface == nullptr) return -1;
    OBJHANDLE docked = DockedShip(port);
    if (docked == nullptr) return -1;
    VESSEL* other = oapiGetVesselInterface(docked);
    if (other == nullptr) return -1;
    // The first airlock point tells, open or not.
    int seats = -1;
    ForEachAirlockPoint(other, [&](const AirlockPointData& point) {
        seats = TruncateToInt(point.freeSeats);
        return false;
    });
    return seats;
}

int AirlockChannel::CreateEvaVessel(const char* displayName, int valueA, int evaValue, int valueB, int weight,
                                    const char* mesh, const VECTOR3* pos, const VECTOR3* rot,
                                    const VECTOR3* vel) {
    if (ownInterface == nullptr) return -3;
    if (displayName == nullptr) displayName = "";

    VESSELSTATUS status;
    char vesselName[VESSEL_NAME_SIZE];
    EvaRecord record{};
    char recordName[VESSEL_NAME_SIZE];
    BuildVesselName(recordName, UMMU_EVA_PREFIX, displayName);
    crewtext::CopyCut(record.name, sizeof(record.name), recordName, EVA_RECORD_TEXT_MAX);
    // The record carries what the add-on's figures understand; the member's
    // own values go on its vessel's member point.
    record.valueA = RecordValueA(valueA);
    record.valueB = RecordValueB(valueB);
    record.evaValue = RecordEvaValue(evaValue);
    record.weight = weight;

    OBJHANDLE docked = ejectMode == 0 ? DockedShip(transferDock) : nullptr;
    const bool transfer = docked != nullptr;
    const char* recordFile = transfer ? UMMU_TRANSFER_RECORD_FILE : UMMU_EVA_RECORD_FILE;
    if (transfer) {
        VESSEL* receiver = oapiGetVesselInterface(docked);
        if (receiver == nullptr) return -3;
        AirlockPointData airlock;
        int found = FindOpenAirlock(receiver, airlock);
        if (found != 1) return found;
        // The receiver knows its transfer vessel by the full name only.
        if (!BuildVesselName(vesselName, UMMU_TRANSFER_PREFIX, receiver->GetName())) return -5;
        if (int inTheWay = TransferInTheWay(vesselName)) return inTheWay;

        receiver->GetStatus(status);
        receiver->Local2Rel(AirlockBoxCentre(airlock), status.rpos);
        record.ejected = 0;
    } else {
        VECTOR3 turn;
        ownInterface->GetAngularVel(turn);
        double push = PUSH_PER_TURN_RATE * (std::fabs(turn.x) + std::fabs(turn.y));
        ownInterface->GetStatus(status);
        VECTOR3 kick = vel != nullptr ? _V(vel->x, vel->y, vel->z + push) : _V(0, 0, push);
        VECTOR3 kickGlobal;
        ownInterface->GlobalRot(kick, kickGlobal);
        status.rvel = status.rvel + kickGlobal;
        ownInterface->Local2Rel(pos != nullptr ? *pos : _V(0, 0, 0), status.rpos);
        crewtext::CopyCut(vesselName, sizeof(vesselName), recordName, VESSEL_NAME_MAX);
        crewtext::CopyCut(record.mesh, sizeof(record.mesh), mesh, EVA_RECORD_TEXT_MAX);
        record.ejected = ejected;
    }
    status.status = 0;
    status.fuel = 1.0;
    status.eng_main = 0.0;
    status.eng_hovr = 0.0;

    // The new vessel (or the receiver) learns the member from this file; an
    // old record there would give it somebody else. A figure reads it at
    // once, and one that reads back empty or short (a full disk, a file that
    // another program replaced, a link elsewhere) would make a figure of the
    // add-on's defaults: nobody goes out on such a record.
    if (!WriteEvaRecord(recordFile, record)) return -6;
    if (!transfer && !EvaRecordReadsBack(recordFile, record)) return -6;
    evaRecordBuffer = record;

    for (char* p = vesselName; *p != '\0'; ++p)
        if (*p == ' ') *p = '_';
    AvoidNameClash(vesselName, sizeof(vesselName));

    OBJHANDLE made = oapiCreateVessel(vesselName, UMMU_CLASS_NAME, status);
    if (made == nullptr) {
        if (transfer) hostfile::Remove(recordFile);
        return -4;
    }
    VESSEL* figure = oapiGetVesselInterface(made);
    if (figure != nullptr && rot != nullptr) {
        MATRIX3 asMade;
        figure->GetRotationMatrix(asMade);
        figure->SetRotationMatrix(mul(asMade, RotationOf(*rot)));
    }
    if (!transfer) {
        if (figure != nullptr) WriteMemberValues(figure, valueA, valueB, weight);
        return 1;
    }
    if (figure == nullptr) {
        // Without its member point nobody would ever take it in.
        oapiDeleteVessel(made);
        hostfile::Remove(recordFile);
        return 3;
    }
    // The vessel carries its member's whole identity, so that neither the
    // shared record file nor this ship is needed to bring the member in, and
    // where it came from, so that the member can come back if the receiver
    // goes. The member point stays last.
    AddTextPoint(figure, CREW_NAME_POINT_ID, displayName);
    AddTextPoint(figure, CREW_FROM_POINT_ID, ownInterface->GetName());
    figure->CreateAttachment(true, _V(valueA, valueB, weight), _V(0, 0, 0), _V(0, 0, 0), UMMU_MEMBER_ID,
                             false);
    return 2;
}
