/*
 * Carries a crew member's data on a vessel's points for parents and recognises members by it.
 * Texts are packed into a point's three vectors and unpacked from them, while the member's three
 * values are the position of the last point. IdentifyTransferMember joins both with the shared
 * record file, and has RecordMemberSeen scan the world's vessels before it accepts a record for a
 * vessel without a name. The order of points matters: a text point added after the member point
 * would hide it, which is just how MarkTakenAboard works. Nothing is kept between calls; the last
 * record belongs to the caller.
 */
#include "crew_vessels.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "airlock_point.h"
#include "crew_member.h"
#include "crew_text.h"
#include "hostfile.h"
#include "ummu_addon.h"

namespace {

const int BYTES_PER_NUMBER = 6;                 // 48 bits: every such whole number is exact in a double
const double NUMBER_LIMIT = 281474976710656.0;  // 2^48
// Three vectors of three components: 9 * 6 = 54 bytes, one more than POINT_TEXT_MAX, so the last
// byte is zero even for the longest text.
const int NUMBERS = 9;

// The order must match the _V calls at the end of PackPointText, or texts come back with their
// six-byte groups swapped.
void ToNumbers(const VECTOR3& pos, const VECTOR3& dir, const VECTOR3& rot, double* n) {
    const VECTOR3* v[3] = {&pos, &dir, &rot};
    for (int i = 0; i < 3; ++i) {
        n[3 * i] = v[i]->x;
        n[3 * i + 1] = v[i]->y;
        n[3 * i + 2] = v[i]->z;
    }
}

// The identifier must match in full and in case; of several such points the lowest index wins. v
// must not be null.
ATTACHMENTHANDLE FirstParentPoint(VESSEL* v, const char* id) {
    DWORD count = v->AttachmentCount(true);
    for (DWORD i = 0; i < count; ++i) {
        ATTACHMENTHANDLE point = v->GetAttachmentHandle(true, i);
        const char* pointId = point != nullptr ? v->GetAttachmentId(point) : nullptr;
        if (pointId != nullptr && std::strcmp(pointId, id) == 0) return point;
    }
    return nullptr;
}

// The vessel's last point for parents if it is a member point: asking to come
// aboard ("U-Mm"), or, where waiting counts too, not yet ("U-Mm-wait").
ATTACHMENTHANDLE MemberPoint(VESSEL* v, bool waitingCounts) {
    DWORD count = v != nullptr ? v->AttachmentCount(true) : 0;
    // The count is unsigned, so count - 1 would wrap around for a vessel without points; a null
    // vessel ends here too.
    if (count == 0) return nullptr;
    ATTACHMENTHANDLE last = v->GetAttachmentHandle(true, count - 1);
    const char* id = last != nullptr ? v->GetAttachmentId(last) : nullptr;
    if (id == nullptr) return nullptr;
    if (std::strcmp(id, UMMU_MEMBER_ID) == 0) return last;
    return waitingCounts && std::strcmp(id, CREW_WAIT_POINT_ID) == 0 ? last : nullptr;
}

// Takes MemberPoint's result as it is, null included. On false the three outputs are not touched,
// so a caller must set them beforehand or not read them.
bool ValuesOf(VESSEL* v, ATTACHMENTHANDLE point, int& valueA, int& valueB, int& weight) {
    if (point == nullptr) return false;
    VECTOR3 values, dir, rot;
    v->GetAttachmentParams(point, values, dir, rot);
    valueA = TruncateToInt(values.x);
    valueB = TruncateToInt(values.y);
    weight = TruncateToInt(values.z);
    return true;
}

}  // namespace

// Each number holds six characters as base-256 digits, the first one lowest: "Ann" gives 65 + 110
// * 256 + 110 * 65536 = 7237185 in pos.x and zeros elsewhere.
bool PackPointText(const char* text, VECTOR3& pos, VECTOR3& dir, VECTOR3& rot) {
    if (text == nullptr) text = "";
    size_t length = crewtext::LengthUpTo(text, POINT_TEXT_MAX);
    if (length > POINT_TEXT_MAX) return false;
    double n[NUMBERS];
    for (int i = 0; i < NUMBERS; ++i) {
        double value = 0.0, scale = 1.0;
        for (int b = 0; b < BYTES_PER_NUMBER; ++b) {
            size_t at = static_cast<size_t>(i * BYTES_PER_NUMBER + b);
            // Taken as unsigned, or a byte above 127 would count negative and spoil the number.
            // Positions past the text give zeros, which end the text when it is unpacked.
            unsigned char c = at < length ? static_cast<unsigned char>(text[at]) : 0;
            value += c * scale;
            scale *= 256.0;
        }
        n[i] = value;
    }
    pos = _V(n[0], n[1], n[2]);
    dir = _V(n[3], n[4], n[5]);
    rot = _V(n[6], n[7], n[8]);
    return true;
}

bool UnpackPointText(const VECTOR3& pos, const VECTOR3& dir, const VECTOR3& rot, char* text, size_t size) {
    if (size == 0) return false;
    text[0] = '\0';
    double n[NUMBERS];
    ToNumbers(pos, dir, rot, n);
    char bytes[NUMBERS * BYTES_PER_NUMBER + 1];
    for (int i = 0; i < NUMBERS; ++i) {
        double value = n[i];
        // Written as a negated test so that NaN fails too. An ordinary point with a direction of
        // -1 or an offset of 0.5 is refused here, before the cast to a byte.
        if (!(value >= 0.0 && value < NUMBER_LIMIT) || std::floor(value) != value) return false;
        for (int b = 0; b < BYTES_PER_NUMBER; ++b) {
            // Peels off the lowest digit: 7237185 leaves rest 28270, and 7237185 - 28270 * 256 =
            // 65, the "A" of "Ann".
            double rest = std::floor(value / 256.0);
            bytes[i * BYTES_PER_NUMBER + b] = static_cast<char>(static_cast<int>(value - rest * 256.0));
            value = rest;
        }
    }
    bytes[NUMBERS * BYTES_PER_NUMBER] = '\0';
    // The copy ends at the first zero byte, so whatever follows one in the nine numbers is
    // dropped.
    crewtext::CopyCut(text, size, bytes, size - 1);
    return true;
}

// The text is packed before the vessel is touched, so one that is too long adds no point. A null
// or empty text does add one, with nine zeros, which ReadPointText then reports as false.
ATTACHMENTHANDLE AddTextPoint(VESSEL* v, const char* id, const char* text) {
    VECTOR3 pos, dir, rot;
    if (v == nullptr || !PackPointText(text, pos, dir, rot)) return nullptr;
    return v->CreateAttachment(true, pos, dir, rot, id, false);
}

bool ReadPointText(VESSEL* v, const char* id, char* text, size_t size) {
    if (size > 0) text[0] = '\0';
    ATTACHMENTHANDLE point = v != nullptr ? FirstParentPoint(v, id) : nullptr;
    if (point == nullptr) return false;
    VECTOR3 pos, dir, rot;
    v->GetAttachmentParams(point, pos, dir, rot);
    // With size 0 UnpackPointText returns false, so text[0] is not read.
    return UnpackPointText(pos, dir, rot, text, size) && text[0] != '\0';
}

// A waiting figure gives false here, while WriteMemberValues accepts it: its values can be set
// before it asks to come aboard.
bool ReadMemberValues(VESSEL* v, int& valueA, int& valueB, int& weight) {
    return ValuesOf(v, MemberPoint(v, false), valueA, valueB, weight);
}

bool WriteMemberValues(VESSEL* v, int valueA, int valueB, int weight) {
    ATTACHMENTHANDLE point = MemberPoint(v, true);
    if (point == nullptr) return false;
    // Changes the existing point instead of adding one, so it keeps its identifier and stays last.
    v->SetAttachmentParams(point, _V(valueA, valueB, weight), _V(0, 0, 0), _V(0, 0, 0));
    return true;
}

// Looks through all points for parents, not just the last. Neither this nor MarkTakenAboard
// accepts a null vessel.
bool IsTakenAboard(VESSEL* v) { return FirstParentPoint(v, CREW_TAKEN_POINT_ID) != nullptr; }

void MarkTakenAboard(VESSEL* v) {
    v->CreateAttachment(true, _V(0, 0, 0), _V(0, 0, 0), _V(0, 0, 0), CREW_TAKEN_POINT_ID, false);
}

bool TransferReceiverGone(const char* transferVesselName) {
    // A null name, or one without the prefix, names no receiver and counts as gone. From
    // "UMmuTGL-01" the receiver's name is "GL-01".
    if (!crewtext::StartsWith(transferVesselName, UMMU_TRANSFER_PREFIX)) return true;
    const char* receiverName = transferVesselName + std::strlen(UMMU_TRANSFER_PREFIX);
    OBJHANDLE h = oapiGetObjectByName(receiverName);
    VESSEL* receiver = h != nullptr ? oapiGetVesselInterface(h) : nullptr;
    // The receiver knows its transfer vessel by the exact name only.
    if (receiver == nullptr || receiver->GetName() == nullptr ||
        std::strcmp(receiver->GetName(), receiverName) != 0)
        return true;
    bool airlock = false;
    ForEachAirlockPoint(receiver, [&](const AirlockPointData&) {
        airlock = true;
        return false;
    });
    return !airlock;
}

namespace {

// The member's values as a record carries them.
bool SameValues(const EvaRecord& record, int valueA, int valueB, int weight) {
    return record.valueA == RecordValueA(valueA) && record.valueB == RecordValueB(valueB) &&
           record.weight == weight;
}

const int CLASH_NUMBER_MAX = 399;        // numbers tried after a clashing name
const size_t CREW_VESSEL_NAME_MAX = 38;  // characters of a crew vessel's name, as a record holds it

// A figure's name ("UMmu_Capt-Ann_Lee1") names the record's member
// ("UMmu_Capt-Ann Lee"): the same, or the same but for a clash number that
// took the place of the name's end.
bool FigureNameFits(const char* figureName, const char* recordName) {
    const size_t n = std::strlen(figureName), recordLength = std::strlen(recordName);
    // body is the length without trailing digits: 17 of the 18 characters of "UMmu_Capt-Ann_Lee1".
    size_t body = n;
    while (body > 0 && figureName[body - 1] >= '0' && figureName[body - 1] <= '9') --body;
    // An underscore in the figure's name may stand for a space in the record's, but not the other
    // way round. The caller keeps length within both names.
    auto samePrefix = [&](size_t length) {
        for (size_t i = 0; i < length; ++i)
            if (figureName[i] != recordName[i] && !(figureName[i] == '_' && recordName[i] == ' '))
                return false;
        return true;
    };
    // Tried first, so that digits belonging to the member's own name match as they are.
    if (n == recordLength && samePrefix(n)) return true;
    // body may be shorter than the record's name, because AvoidNameClash can overwrite its last
    // characters with the number.
    return body < n && body <= recordLength && samePrefix(body);
}

}  // namespace

bool RecordMemberSeen(const EvaRecord& record, VESSEL* self) {
    const size_t prefix = std::strlen(UMMU_EVA_PREFIX);
    // Without the prefix display is empty and matches no transfer vessel, since ReadPointText
    // returns true only for a text that is not empty.
    const char* display = crewtext::StartsWith(record.name, UMMU_EVA_PREFIX) ? record.name + prefix : "";
    int count = static_cast<int>(oapiGetVesselCount());
    for (int i = 0; i < count; ++i) {
        OBJHANDLE h = oapiGetVesselByIndex(i);
        VESSEL* v = h != nullptr ? oapiGetVesselInterface(h) : nullptr;
        if (v == nullptr || v == self || !crewtext::StartsWith(v->GetClassNameA(), UMMU_CLASS_PREFIX))
            continue;
        int valueA, valueB, weight;
        // Waiting figures count, being the same person. The order matters: SameValues may read the
        // three values only after ValuesOf has filled them.
        if (IsTakenAboard(v) || !ValuesOf(v, MemberPoint(v, true), valueA, valueB, weight) ||
            !SameValues(record, valueA, valueB, weight))
            continue;
        const char* name = v->GetName();
        if (name == nullptr) continue;
        // A transfer vessel's own name tells the receiver, not the member, so the member's name
        // has to come from the name point.
        if (crewtext::StartsWith(name, UMMU_TRANSFER_PREFIX)) {
            char carried[POINT_TEXT_MAX + 1];
            if (ReadPointText(v, CREW_NAME_POINT_ID, carried, sizeof(carried)) &&
                std::strcmp(carried, display) == 0)
                return true;
        } else if (FigureNameFits(name, record.name)) {
            return true;
        }
    }
    return false;
}

void IdentifyTransferMember(VESSEL* v, EvaRecord& lastRecord, TransferMember& member, AboardCheck aboard) {
    // Zeros, because member receives these values even when the vessel has no member point.
    int valueA = 0, valueB = 0, weight = 0;
    const bool hasValues = ReadMemberValues(v, valueA, valueB, weight);
    char displayName[POINT_TEXT_MAX + 1];
    const bool named = ReadPointText(v, CREW_NAME_POINT_ID, displayName, sizeof(displayName));
    // sizeof includes the prefix's terminator: 6 + 53 = 59 bytes hold the prefix, the longest text
    // and its end.
    char recordName[sizeof(UMMU_EVA_PREFIX) + POINT_TEXT_MAX];
    std::snprintf(recordName, sizeof(recordName), "%s%s", UMMU_EVA_PREFIX, displayName);

    EvaRecord fromFile;
    const bool fileRead = ReadEvaRecord(UMMU_TRANSFER_RECORD_FILE, fromFile);
    // Replaced even when the record proves to be another vessel's; a failed read keeps the earlier
    // one, which is then tested below in the same way.
    if (fileRead) lastRecord = fromFile;
    // A vessel that carries no name of its own is named by the record only
    // while nobody else is that member: a record left behind by a transfer
    // that ended must not make a second copy.
    bool own = hasValues && SameValues(lastRecord, valueA, valueB, weight);
    if (own && named) own = std::strcmp(lastRecord.name, recordName) == 0;
    // The world is searched first; aboard is asked only when no vessel there is that member.
    if (own && !named) own = !RecordMemberSeen(lastRecord, v) && (aboard == nullptr || !aboard(lastRecord));
    // False when the match came from the remembered record, so it tells the caller that the file
    // itself holds this member now.
    member.ownRecordRead = fileRead && own;
    member.known = hasValues && (named || own);
    member.needsRecord = member.known && !named;

    if (named)
        crewtext::CopyCut(member.name, sizeof(member.name), recordName, EVA_RECORD_TEXT_MAX);
    else if (own)
        crewtext::CopyCut(member.name, sizeof(member.name), lastRecord.name, EVA_RECORD_TEXT_MAX);
    else
        member.name[0] = '\0';
    member.valueA = valueA;
    member.valueB = valueB;
    member.weight = weight;
}

void AvoidNameClash(char* name, size_t size) {
    // A free name stays as it is.
    if (size == 0 || oapiGetObjectByName(name) == nullptr) return;
    char base[EVA_RECORD_TEXT_SIZE];
    crewtext::CopyCut(base, sizeof(base), name, sizeof(base) - 1);
    // A ship takes a figure's member in by the name after "UMmu_" and the
    // type code's hyphen, cut to a member name's length: the number goes in
    // at the end of what is kept of that name, or the clash would come back
    // aboard unresolved.
    size_t nameAt = crewtext::StartsWith(base, UMMU_EVA_PREFIX) ? std::strlen(UMMU_EVA_PREFIX) : 0;
    // For "UMmu_Capt-Ann_Lee" the hyphen is at 9, so the member's name starts at 10 and may reach
    // up to 35. Without a hyphen it starts right after the prefix.
    if (const char* hyphen = std::strchr(base + nameAt, '-')) nameAt = static_cast<size_t>(hyphen - base) + 1;
    for (int i = 1; i <= CLASH_NUMBER_MAX; ++i) {
        char number[8];
        size_t digits = static_cast<size_t>(std::snprintf(number, sizeof(number), "%i", i));
        // Measured on the untouched base in each round, so numbers replace one another instead of
        // piling up.
        size_t keep = std::strlen(base);
        const size_t nameEnd = nameAt + static_cast<size_t>(CREW_NAME_MAX);
        // A full 25-character name starting at 10 has length 35: number 1 keeps 34 characters of
        // it, number 10 keeps 33.
        if (keep + digits > nameEnd) keep = nameEnd - digits;
        // Takes effect only where the member's name starts beyond position 13; before that the
        // limit above is the tighter one.
        if (keep + digits > CREW_VESSEL_NAME_MAX) keep = CREW_VESSEL_NAME_MAX - digits;
        std::snprintf(name, size, "%.*s%s", static_cast<int>(keep), base, number);
        if (oapiGetObjectByName(name) == nullptr) return;
    }
}
