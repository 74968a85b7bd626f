// Setting a crew manager up: its row of the airlock channel, the check that
// the crew add-on is installed and recent (which sets the add-on notice's
// time), and the airlock and seat settings.
#include <cstring>

#include "addon_files.h"
#include "crew_manager.h"
#include "crew_state.h"
#include "hostfile.h"
#include "ummu_addon.h"

namespace {

const double NOTICE_DURATION = 20.0;  // s of system time the add-on notice stays

const int CREW_DEFAULT_SEATS = 8;
const int CREW_DEFAULT_EVA_VALUE = 100;
const VECTOR3 CREW_DEFAULT_EVA_POS = {0.0, 0.0, 3.0};    // m, vessel frame
const VECTOR3 CREW_DEFAULT_EJECT_VEL = {0.0, 2.0, 0.0};  // m/s, vessel frame

}  // namespace

CrewManager::CrewManager() {
    ResetRecord(nullptr);
    setupFlags = 0;  // nothing works before Init and DefineAirlock
    channelIndex = -1;
    messageTime = 0.0;
    messageKind = 0;
}

CrewManager::~CrewManager() { channelTable.Give(channelIndex, this); }

void CrewManager::ResetRecord(OBJHANDLE hVessel) {
    for (CrewMember& m : members) m = CrewMember{};
    setupFlags = 1;
    memberCount = 0;
    maxSeats = CREW_DEFAULT_SEATS;
    crewMass = 0.0;
    scenarioLoadCount = -1;
    weightTracking = 1;
    airlockState = 1;
    evaValue = CREW_DEFAULT_EVA_VALUE;
    crewtext::CopyCut(evaMesh, sizeof(evaMesh), CREW_DEFAULT_EVAMESH, sizeof(evaMesh) - 1);
    evaPos = CREW_DEFAULT_EVA_POS;
    evaRot = _V(0, 0, 0);
    ejectPos = _V(0, 0, 0);
    ejectRot = _V(0, 0, 0);
    ejectVel = CREW_DEFAULT_EJECT_VEL;
    std::memset(lastEvaName, 0, sizeof(lastEvaName));
    std::memset(lastEnteredName, 0, sizeof(lastEnteredName));
    vessel = hVessel;
    std::memset(lastEvaVesselName, 0, sizeof(lastEvaVesselName));
    lastEvaVesselHandle = nullptr;
    keptCrewLines.clear();
    lastRefusal[0] = '\0';
}

int CrewManager::Init(OBJHANDLE hVessel) {
    if (hVessel == nullptr) return -1;
    int row = channelTable.Take(this);
    int result = channelTable.Row(row, this)->Setup(hVessel);
    messageKind = 0;
    if (result != 1) {
        // A failed Init takes no row and leaves the crew manager as it was.
        channelTable.Give(row, this);
        messageTime = oapiGetSysTime() + NOTICE_DURATION;
        return result;
    }
    // Set up before, it frees the row it had (the same index only when the
    // table was cleared in between, and then it is this row).
    if (channelIndex != row) channelTable.Give(channelIndex, this);
    channelIndex = row;

    messageTime = 0.0;
    if (ReadAddonVersion() < UMMU_CURRENT_VERSION) {
        messageKind = 1;
        messageTime = oapiGetSysTime() + NOTICE_DURATION;
    }
    if (crewTypes.count == 0) BuildCrewTypeTable();

    ResetRecord(hVessel);
    setupFlags = CREW_INIT_DONE;
    return 1;
}

int CrewManager::DefineAirlock(int state, float xMin, float xMax, float yMin, float yMax, float zMin,
                               float zMax) {
    AirlockChannel* channel = Channel();
    // A crew manager that never had a successful Init must not reach into a
    // row that another ship owns.
    if (channel == nullptr || !(setupFlags & CREW_INIT_DONE)) return 0;
    if (channel->DefineAirlock(state, xMin, xMax, yMin, yMax, zMin, zMax) == -1) return 0;
    setupFlags |= CREW_AIRLOCK_DONE;
    airlockState = state;
    channel->SetFreeSeats(maxSeats);
    return 1;
}

int CrewManager::SetMaxSeats(int seats) {
    if (!IsSetUp() || seats < 1 || seats > CREW_MAX_ON_BOARD) return 0;
    maxSeats = seats;
    PublishSeatsAndSpare();
    return 1;
}

int CrewManager::SetEvaPosition(VECTOR3 pos, VECTOR3 rot) {
    if (!IsSetUp()) return 0;
    evaPos = pos;
    evaRot = rot;
    return 1;
}

int CrewManager::SetEjectPosition(VECTOR3 pos, VECTOR3 rot, VECTOR3 vel) {
    if (!IsSetUp()) return 0;
    ejectPos = pos;
    ejectRot = rot;
    ejectVel = vel;
    return 1;
}

int CrewManager::SetAirlockState(int state) {
    if (!IsSetUp()) return -1;
    AirlockChannel* channel = Channel();
    channel->SetAirlockState(state);
    airlockState = channel->GetAirlockState();
    return 1;
}

int CrewManager::GetAirlockState() {
    if (!IsSetUp()) return -1;
    airlockState = Channel()->GetAirlockState();
    return airlockState;
}

int CrewManager::SetEvaMesh(const char* mesh) {
    if (mesh == nullptr || !IsSetUp()) return 0;
    crewtext::CopyCut(evaMesh, sizeof(evaMesh), mesh, sizeof(evaMesh) - 1);
    return 1;
}

int CrewManager::SetEvaValue(int value) {
    if (!IsSetUp()) return 0;
    evaValue = value;
    return 1;
}

int CrewManager::SetTransferDock(int dock) {
    if (!IsSetUp()) return 0;
    Channel()->transferDock = dock;
    return 1;
}

int CrewManager::SetWeightTracking(int on) {
    // Switching with somebody aboard would leave their weight half counted.
    if (!IsSetUp() || memberCount > 0) return 0;
    weightTracking = on;
    return 1;
}

float CrewManager::ReadAddonVersion() {
    if (addonVersion != 0.0f) return addonVersion;
    hostfile::File* file = hostfile::Open(UMMU_VERSION_FILE, "r");
    if (file == nullptr) return -1.0f;  // addonVersion stays 0: read again next time
    char line[ADDON_VERSION_LINE_MAX + 1] = {0};
    if (!hostfile::ReadLine(file, line, sizeof(line))) line[0] = '\0';
    addonVersion = ParseAddonVersion(line, std::strlen(line));
    hostfile::Close(file);
    return addonVersion;
}
