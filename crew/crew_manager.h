// The crew on board a ship, following the conventions of the crew add-on
// UMMU: the roster and its member records, the set-up with its add-on check,
// the scenario lines, members going out and coming back, and the link to the
// ship's row of the airlock channel.
// Plain records, fixed buffers and integer result codes, like the host's own
// interface; the record lives inside its vessel, and owns no heap memory but
// the list of crew lines it keeps.
#ifndef CREW_CREWMANAGER_H
#define CREW_CREWMANAGER_H

#include <vector>

#include "addon_files.h"
#include "airlock_channel.h"
#include "crew_member.h"
#include "crew_text.h"
#include "eva_record.h"
#include "hostapi.h"

// ---------------------------------------------------------------------------
// Sizes and limits
// ---------------------------------------------------------------------------

const int CREW_SLOTS = 102;           // member records held
const int CREW_MAX_ON_BOARD = 100;    // records ever filled
const int CREW_LOOKUP_NAME_MAX = 39;  // longer names are never looked up
const int CREW_EVAMESH_SIZE = 150;    // bytes of the EVA mesh override

const int CREW_VALUEB_SET_MAX = 130;  // ceiling of SetValueBBySlot and SetValueBByName

// While evaMesh holds this text (ignoring case) the crew type table picks the mesh.
const char CREW_DEFAULT_EVAMESH[] = "UMmu\\UMMu";
const char CREW_FALLBACK_MESH[] = "ummu/ummu";

// setupFlags bits; both set means set up
const int CREW_INIT_DONE = 1;
const int CREW_AIRLOCK_DONE = 2;

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

// The crew types of the process: which mesh each type code's figure wears.
const int CREW_TYPE_ROWS = 255;

struct CrewTypeTable {
    CrewTypeEntry rows[CREW_TYPE_ROWS];
    int count;
};

// A crew line's value as read, for a line that brought nobody aboard.
struct KeptCrewLine {
    char word[CREW_SCENARIO_WORD_MAX + 1];
};

// ---------------------------------------------------------------------------
// The crew manager
// ---------------------------------------------------------------------------

class CrewManager {
public:
    CrewManager();
    // Gives the channel row back, so that the next ship set up can have it.
    ~CrewManager();
    // A copy would hold the same row and give it back a second time.
    CrewManager(const CrewManager&) = delete;
    CrewManager& operator=(const CrewManager&) = delete;

    // ---- set-up (crew_setup.cpp)
    int Init(OBJHANDLE hVessel);
    int DefineAirlock(int state, float xMin, float xMax, float yMin, float yMax, float zMin, float zMax);
    int SetMaxSeats(int seats);
    int SetEvaPosition(VECTOR3 pos, VECTOR3 rot);
    int SetEjectPosition(VECTOR3 pos, VECTOR3 rot, VECTOR3 vel);
    int SetAirlockState(int state);
    int GetAirlockState();
    int SetEvaMesh(const char* mesh);
    int SetEvaValue(int value);
    int SetTransferDock(int dock);
    int SetWeightTracking(int on);
    float ReadAddonVersion();

    // ---- the add-on notice (crew_notice.cpp)
    void ShowAddonMessage(const char* shipName);

    // ---- roster (crew_roster.cpp)
    int AddMember(const char* name, int valueA, int valueB, int weight, const char* typeCode = nullptr);
    int RemoveMember(const char* name);
    int GetCrewCount() const;
    const char* GetCrewNameBySlot(int slot) const;
    int GetValueABySlot(int slot) const;
    int GetValueBBySlot(int slot) const;
    int GetWeightBySlot(int slot) const;
    const char* GetTypeCodeBySlot(int slot) const;
    int SetValueBBySlot(int slot, int value);
    int GetValueAByName(const char* name) const;
    int GetValueBByName(const char* name) const;
    int GetWeightByName(const char* name) const;
    const char* GetTypeCodeByName(const char* name) const;
    int SetValueBByName(const char* name, int value);
    const char* GetLastEnteredName() const;
    const char* GetLastEvaName() const;
    const char* GetLastEvaVesselName() const;
    OBJHANDLE GetLastEvaVesselHandle();

    // Every byte that is not an ASCII letter or digit becomes a space.
    static void SanitizeName(char* text);
    // A member that the record names (display name and values, as a record
    // carries them) is aboard a ship of this module.
    static bool AnyShipHolds(const EvaRecord& record);

    // ---- crew types (crew_types.cpp)
    static void BuildCrewTypeTable();
    const char* SelectEvaMesh(const char* typeCode) const;

    // ---- going out (crew_eva.cpp)
    //  1 out on EVA               2 sent across to the docked ship
    //  0 nobody on board         -1 this ship's airlock is closed
    // -2 the docked ship's airlocks are all closed
    // -3 the docked ship has no free seat
    // -4 name absent, longer than 39 characters or not on board
    // -5 the docked ship has no airlock point
    // -6 not set up, or the vessel (or its record) could not be made
    int EvaMember(const char* name);
    // As EvaMember, without airlock or docking: at ejectPos, pushed with
    // ejectVel. 1, 0, -4 or -6.
    int EjectMember(const char* name);
    // Why the last EvaMember or EjectMember left the member aboard, in words
    // for the pilot; empty after a member went out.
    const char* GetLastRefusal() const { return lastRefusal; }

    // ---- coming in (crew_pickup.cpp)
    // Run every time step: takes in a member whose figure stands in the
    // airlock box (1) or who was sent across by a docked ship (2); 0 nothing
    // came aboard; -1 not set up.
    int ProcessStep();

    // ---- scenario (crew_scenario.cpp)
    int SaveToScenario(FILEHANDLE scn);
    int LoadScenarioLine(const char* line);

    bool IsSetUp() const { return (setupFlags & 3) == 3; }
    // This crew manager's row of the channel table; null until a successful
    // Init took one. (crew_state.cpp, beside the table)
    AirlockChannel* Channel() const;

    // ---- the record, in its fixed order
    CrewMember members[CREW_SLOTS];
    int setupFlags;
    int memberCount;
    int maxSeats;
    double crewMass;  // kg
    int scenarioLoadCount;
    int weightTracking;
    int airlockState;
    int evaValue;
    char evaMesh[CREW_EVAMESH_SIZE];
    VECTOR3 evaPos, evaRot;
    VECTOR3 ejectPos, ejectRot, ejectVel;
    char lastEvaName[50];
    char lastEnteredName[52];
    OBJHANDLE vessel;
    char lastEvaVesselName[200];
    OBJHANDLE lastEvaVesselHandle;
    int channelIndex;
    double messageTime;  // host system time, s
    int messageKind;     // 0 add-on missing, 1 add-on outdated

    // Crew lines that brought nobody aboard: read while not set up (no crew
    // add-on on this machine), beyond the capacity, or not readable here. Kept
    // as read and written back on save after the roster's lines, so that
    // opening and saving a scenario loses nobody. They build no roster. Every
    // one is kept, however many the scenario holds.
    std::vector<KeptCrewLine> keptCrewLines;
    char lastRefusal[120];

private:
    void ResetRecord(OBJHANDLE hVessel);
    int FindSlot(const char* name) const;
    bool SlotInUse(int slot) const;
    void ChangeEmptyMass(double delta) const;
    void PublishFreeSeats(int seats) const;
    void PublishSeatsAndSpare() const;
    void KeepCrewLine(const char* line, const char* why);
    int SendOut(const char* name, bool eject);
    // Keeps why (a format whose %s is the docked ship's name) and returns code.
    int Refuse(int code, const char* why);
};

#endif
