// What the crew component reads and writes on the crew add-on's vessels,
// shared with the stand-in add-on: the member point, the points a transfer
// vessel carries about its member and its sender, the mark a ship leaves on a
// vessel it takes in, and the names such vessels get.
//
// The added points are points for parents that come before the member point
// ("U-Mm"), which stays last, or, for the mark, after it; a ship that does not
// know them reads such a vessel as it always did. A text travels in the nine
// numbers of a point (position, direction, rotation), six bytes to a number,
// so that it needs nothing of the host but the points every ship already
// reads.
#ifndef CREW_CREWVESSELS_H
#define CREW_CREWVESSELS_H

#include <cstddef>

#include "eva_record.h"
#include "hostapi.h"

// The member's display name ("Capt-Ann Lee"): with it a transfer vessel
// carries its member's whole identity, member point and name together.
const char CREW_NAME_POINT_ID[] = "U-MmName";
// The name of the ship that sent a transfer vessel, which takes the member
// back if the receiver goes.
const char CREW_FROM_POINT_ID[] = "U-MmFrom";
// Put last by the ship that takes a figure or transfer vessel in. The vessel
// goes at the end of the step; until then every other ship, of any module,
// sees that its last point is no longer the member point and passes it over.
const char CREW_TAKEN_POINT_ID[] = "U-MmIn";

// Identifier of the stand-in add-on's member point while its figure does not
// yet ask to come aboard; ships take in only figures whose point says "U-Mm".
const char CREW_WAIT_POINT_ID[] = "U-Mm-wait";

const size_t POINT_TEXT_MAX = 53;  // characters a point carries

// False, packing nothing, when the text is longer than POINT_TEXT_MAX.
bool PackPointText(const char* text, VECTOR3& pos, VECTOR3& dir, VECTOR3& rot);
// The text into a buffer of size bytes, cut to fit; false, with the empty
// text, when a number is not one that PackPointText makes.
bool UnpackPointText(const VECTOR3& pos, const VECTOR3& dir, const VECTOR3& rot, char* text, size_t size);

// Adds a point for parents that carries the text; null when it does not fit.
ATTACHMENTHANDLE AddTextPoint(VESSEL* v, const char* id, const char* text);
// The text of the vessel's first point for parents with that identifier;
// false, with the empty text, when there is none or it carries no text.
bool ReadPointText(VESSEL* v, const char* id, char* text, size_t size);

// (valueA, valueB, weight) from the vessel's member point: its last point for
// parents, identifier "U-Mm". False when the last point is another one.
bool ReadMemberValues(VESSEL* v, int& valueA, int& valueB, int& weight);

// Puts the member's own values on a figure's member point (its last point for
// parents, "U-Mm" or "U-Mm-wait"), where the record could carry only values
// the add-on understands; false when the figure has no such point.
bool WriteMemberValues(VESSEL* v, int valueA, int valueB, int weight);

bool IsTakenAboard(VESSEL* v);
void MarkTakenAboard(VESSEL* v);

// The ship a transfer vessel is named after ("UMmuT" and the ship's name) can
// take nobody in: no vessel has exactly that name, or it has no airlock point.
bool TransferReceiverGone(const char* transferVesselName);

// Who a transfer vessel brings.
struct TransferMember {
    char name[EVA_RECORD_TEXT_SIZE];  // as a record holds it, "UMmu_Capt-Ann Lee"; empty when unknown
    int valueA, valueB, weight;
    bool known;          // name and values known: somebody a ship can take in
    bool needsRecord;    // known through the shared record alone: the vessel carries no name
    bool ownRecordRead;  // the shared record file was read and is this vessel's own
};
// Tells whether a record's member is aboard one of the caller's ships.
typedef bool (*AboardCheck)(const EvaRecord& record);
// The vessel carries its member: the values on its member point, the name on
// its name point. A vessel without a member point carries nobody. The shared
// record file ("config\UMmutmpT.cfg"; when it cannot be read, lastRecord,
// the last record handled in this module) is believed only where it is this
// vessel's own: its values those of the member point (as a record carries
// them), its name that of the name point where the vessel has one, and, where
// it has none, its member nowhere else: not on another crew vessel of the
// world, nor aboard (as aboard, when given, tells). lastRecord becomes the
// file's record when the file is read.
void IdentifyTransferMember(VESSEL* v, EvaRecord& lastRecord, TransferMember& member,
                            AboardCheck aboard = nullptr);
// The record's member is out as a crew vessel of the world other than self:
// a figure of its name (or of its name with a clash number) or a transfer
// vessel that carries it, with the values the record has.
bool RecordMemberSeen(const EvaRecord& record, VESSEL* self);

// The host keeps vessel names unique: a name that is taken gets the first free
// number appended (up to 399; the 399th when none is free), in place of the
// last characters of the member's name where name and number would be longer
// than a member's name may be. name has room for size bytes.
void AvoidNameClash(char* name, size_t size);

#endif
