// The roster: members coming and going, their weight on the vessel's empty
// mass, and the queries by slot and by name.
#include <cstdio>
#include <cstring>

#include "crew_manager.h"
#include "crew_state.h"
#include "ummu_addon.h"

namespace {

int Clamp(int value, int lo, int hi) { return value < lo ? lo : (value > hi ? hi : value); }

}  // namespace

void CrewManager::SanitizeName(char* text) { crewtext::SanitizeName(text); }

// Rebuilds each member's display name as SendOut does and compares it, case included, with the
// record's name after the prefix. Name, both values and weight must all agree; a record without
// the prefix matches nobody.
bool CrewManager::AnyShipHolds(const EvaRecord& record) {
    if (!crewtext::StartsWith(record.name, UMMU_EVA_PREFIX)) return false;
    const char* display = record.name + sizeof(UMMU_EVA_PREFIX) - 1;
    bool held = false;
    channelTable.ForEachOwner([&](const CrewManager& crew) {
        // Testing held in the loop condition keeps a match found in one crew from being
        // overwritten while the remaining owners are visited.
        for (int i = 0; !held && i < crew.GetCrewCount(); ++i) {
            const CrewMember& m = crew.members[i];
            char memberDisplay[CREW_TYPECODE_SIZE + 1 + CREW_NAME_SIZE];
            std::snprintf(memberDisplay, sizeof(memberDisplay), "%s%s%s", m.typeCode,
                          m.typeCode[0] ? "-" : "", m.name);
            // The member's values pass through the record's own conversion first, and the weight
            // loses its fraction as in SendOut, so that like is compared with like.
            held = std::strcmp(memberDisplay, display) == 0 && RecordValueA(m.valueA) == record.valueA &&
                   RecordValueB(m.valueB) == record.valueB && static_cast<int>(m.weight) == record.weight;
        }
    });
    return held;
}

// Used slots run from 0 to memberCount - 1. The -1 of a failed FindSlot is turned down here, which
// lets the by-name methods pass its result on unchecked.
bool CrewManager::SlotInUse(int slot) const { return IsSetUp() && slot >= 0 && slot < memberCount; }

// First member of that name in slot order, or -1; overlong names are never
// looked up.
int CrewManager::FindSlot(const char* name) const {
    if (name == nullptr || !IsSetUp()) return -1;
    if (crewtext::LengthUpTo(name, CREW_LOOKUP_NAME_MAX) > static_cast<size_t>(CREW_LOOKUP_NAME_MAX))
        return -1;
    // Case is ignored, so "ann lee" finds "Ann Lee".
    for (int i = 0; i < memberCount; ++i)
        if (crewtext::SameIgnoringCase(members[i].name, name)) return i;
    return -1;
}

// Applies to the host's vessel only, and only while weightTracking is 1; the callers keep crewMass
// up to date either way.
void CrewManager::ChangeEmptyMass(double delta) const {
    if (vessel == nullptr || weightTracking != 1) return;
    oapiSetEmptyMass(vessel, oapiGetEmptyMass(vessel) + delta);
}

void CrewManager::PublishFreeSeats(int seats) const {
    if (AirlockChannel* channel = Channel()) channel->SetFreeSeats(seats);
}

// Every change of capacity or roster tells the others the new free seats.
void CrewManager::PublishSeatsAndSpare() const {
    // With 5 seats and 3 members, 2 is published. Callers must update memberCount first.
    PublishFreeSeats(maxSeats - memberCount);
    if (AirlockChannel* channel = Channel()) channel->SetSpareValue(0);
}

// Appends to the first unused slot, or returns 0 with nothing changed. Duplicate names are
// accepted: each gets its own slot, and lookups by name reach the lower one.
int CrewManager::AddMember(const char* name, int valueA, int valueB, int weight, const char* typeCode) {
    if (!IsSetUp() || name == nullptr) return 0;
    // The lower of the two limits decides, which also keeps the index below within the CREW_SLOTS
    // records.
    if (memberCount >= maxSeats || memberCount >= CREW_MAX_ON_BOARD) return 0;

    CrewMember& m = members[memberCount];
    crewtext::CopyCut(m.name, sizeof(m.name), name, CREW_NAME_MAX);
    // Hyphens turn into spaces too, so the only hyphen in a display name is the one after the type
    // code, where ProcessStep splits it.
    SanitizeName(m.name);
    // An empty name could be neither saved nor sent out by name.
    if (m.name[0] == '\0') crewtext::CopyCut(m.name, sizeof(m.name), CREW_UNNAMED, CREW_NAME_MAX);
    // A hyphen ends the type code in a crew line, so it ends it here too.
    size_t codeLength = 0;
    // "Capt-X" stops at length 4 and is kept as "Capt"; a null type code leaves the length at 0.
    while (typeCode != nullptr && codeLength < CREW_TYPECODE_MAX && typeCode[codeLength] != '\0' &&
           typeCode[codeLength] != '-')
        ++codeLength;
    crewtext::CopyCut(m.typeCode, sizeof(m.typeCode), typeCode, codeLength);
    // Values out of range are moved to the nearest bound, not refused.
    m.valueA = Clamp(valueA, CREW_VALUEA_MIN, CREW_VALUEA_MAX);
    m.valueB = Clamp(valueB, CREW_VALUEB_MIN, CREW_VALUEB_MAX);
    m.weight = Clamp(weight, CREW_WEIGHT_MIN, CREW_WEIGHT_MAX);

    // Adds the clamped weight, the same figure RemoveMember later takes off again.
    ChangeEmptyMass(m.weight);
    crewMass += m.weight;
    ++memberCount;
    PublishSeatsAndSpare();
    return 1;
}

int CrewManager::RemoveMember(const char* name) {
    if (!IsSetUp() || memberCount < 1) return 0;
    int slot = FindSlot(name);
    if (slot < 0) return 0;

    // Read before the gap is filled, as the slot then holds another member's weight.
    double weight = members[slot].weight;
    ChangeEmptyMass(-weight);
    crewMass -= weight;
    int last = memberCount - 1;
    // The last member fills the gap, so that the used slots stay contiguous.
    if (slot != last) {
        // Removing slot 1 of four moves slot 3 into it, so slot numbers and name pointers obtained
        // earlier may now mean someone else. The copy goes field by field: a field added to
        // CrewMember has to be added here.
        CrewMember& gap = members[slot];
        const CrewMember& moved = members[last];
        std::memcpy(gap.name, moved.name, sizeof(gap.name));
        std::memcpy(gap.typeCode, moved.typeCode, sizeof(gap.typeCode));
        gap.valueA = moved.valueA;
        gap.valueB = moved.valueB;
        gap.weight = moved.weight;
    }
    // The old last record is not wiped; being past memberCount puts it out of reach of the slot
    // queries.
    --memberCount;
    PublishSeatsAndSpare();
    return 1;
}

int CrewManager::GetCrewCount() const { return IsSetUp() ? memberCount : 0; }

// Returns the record's own text, not a copy, so a later removal can change what the pointer shows.
const char* CrewManager::GetCrewNameBySlot(int slot) const {
    return SlotInUse(slot) ? members[slot].name : "";
}

int CrewManager::GetValueABySlot(int slot) const { return SlotInUse(slot) ? members[slot].valueA : -1; }

int CrewManager::GetValueBBySlot(int slot) const { return SlotInUse(slot) ? members[slot].valueB : -1; }

int CrewManager::GetWeightBySlot(int slot) const {
    return SlotInUse(slot) ? static_cast<int>(members[slot].weight) : -1;
}

const char* CrewManager::GetTypeCodeBySlot(int slot) const {
    return SlotInUse(slot) ? members[slot].typeCode : "";
}

int CrewManager::SetValueBBySlot(int slot, int value) {
    if (!SlotInUse(slot)) return -1;
    // The ceiling differs from AddMember's: a value of 200 is stored as 130, and the call still
    // returns 1.
    members[slot].valueB = Clamp(value, CREW_VALUEB_MIN, CREW_VALUEB_SET_MAX);
    return 1;
}

int CrewManager::GetValueAByName(const char* name) const { return GetValueABySlot(FindSlot(name)); }

int CrewManager::GetValueBByName(const char* name) const { return GetValueBBySlot(FindSlot(name)); }

int CrewManager::GetWeightByName(const char* name) const { return GetWeightBySlot(FindSlot(name)); }

const char* CrewManager::GetTypeCodeByName(const char* name) const {
    // Null means no name was given or the crew is not set up; a name that is not aboard gives an
    // empty text instead.
    if (name == nullptr || !IsSetUp()) return nullptr;
    return GetTypeCodeBySlot(FindSlot(name));
}

int CrewManager::SetValueBByName(const char* name, int value) {
    return SetValueBBySlot(FindSlot(name), value);
}

const char* CrewManager::GetLastEnteredName() const { return lastEnteredName; }

const char* CrewManager::GetLastEvaName() const { return lastEvaName; }

const char* CrewManager::GetLastEvaVesselName() const { return IsSetUp() ? lastEvaVesselName : ""; }

OBJHANDLE CrewManager::GetLastEvaVesselHandle() {
    // Looked up by name on every call, so that a handle kept from an earlier call is not handed
    // out again.
    lastEvaVesselHandle = IsSetUp() ? oapiGetObjectByName(lastEvaVesselName) : nullptr;
    return lastEvaVesselHandle;
}
