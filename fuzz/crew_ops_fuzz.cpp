// The crew manager through a sequence of operations that the input decides:
// members added and removed, sent out on EVA (as a figure, or across to a
// docked ship), ejected, walked into an airlock box and taken in, ships
// docked and undocked, airlocks closed, seats changed, and the crew saved and
// loaded again. After every operation every member exists exactly once:
// aboard one ship (kept crew lines included), as one figure or as one
// transfer vessel, with the values it had.
//
// The ships are plain vessels of the host whose crew managers this program
// holds, and this program stands in for the crew add-on's figures: a new
// figure gets its member point from the member record, as the add-on's does.
// A world lives for one input only, so that nothing of one input reaches the
// next, and what an input allocates it frees (else libFuzzer would look for
// leaks after every input).
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "crew_line.h"
#include "crew_manager.h"
#include "crew_state.h"
#include "crew_vessels.h"
#include "eva_record.h"
#include "fuzz_check.h"
#include "hostfile.h"
#include "ummu_addon.h"
#include "world.h"

namespace {

const int SHIPS = 3;
// Enough for the longest story the census needs (members added, sent out,
// walked back in or moved across, docked, saved and loaded) twice over, and
// for a ship's four seats to fill. Longer inputs mostly stepped a world full
// of figures again and again: the inputs kept from ten million runs at 24
// reach every edge of the crew code at 16 too (the one edge lost is this
// program's own, all names used up), at half again the speed. An operation
// reads 7 bytes at most, so fuzz/run.sh caps inputs at 16 x 7 = 112 bytes.
const int OPERATIONS_MAX = 16;
const float BOX[6] = {-1.0f, 1.0f, 3.0f, 6.0f, -4.0f, 0.0f};  // ship frame, m
const VECTOR3 BOX_CENTRE = {0.0, 4.5, -2.0};
const VECTOR3 EVA_POS = {0.0, 4.5, -6.0};  // outside the box: a figure is not taken straight back
const double STEP = 0.3;                   // s: every step is a pickup scan
const double SHIP_SPACING = 100.0;         // m between ships that are not docked

// Values that an EVA record carries unchanged, so that a member comes back as
// it went out.
const int VALUEA_MAX = 120, VALUEB_MAX = 140;

const char* const NAMES[] = {"Ann Lee", "Bo Tran", "Cyd",   "Dee Dee", "Eve", "Fay Ng", "Gus",
                             "Hal",     "Ivy Rao", "Jo Ma", "Kit",     "Lu",  "Max",    "Nia",
                             "Oz",      "Pia",     "Quin",  "Ray",     "Sue", "Ted",    "Uma"};
const char* const CODES[] = {"", "Capt", "Eng", "Doc", "Sci"};

// A root of its own, in memory (a file on disk costs system calls that
// would take most of an input's time): the ships' plain class, the figures'
// class (the carry point only: the member point is given as the add-on gives
// it), and the crew add-on's files whose presence the crew manager checks.
struct Root {
    const std::string path = "/crew-ops-fuzz";
    Root() {
        hostfile::UseMemory(true);
        hostfile::SetRoot(path);
        Put("Config/Vessels/Ship.cfg",
            "Size = 10\nMass = 5000\nBEGIN_DOCKLIST\n0 0 10  0 0 1  0 1 0\nEND_DOCKLIST\n");
        Put("Config/Vessels/UMmu.cfg",
            "Mass = 75\nBEGIN_ATTACHMENT\nP 0 -0.9 0  0 -1 0  0 0 1  UMmuSeat\nEND_ATTACHMENT\n");
        Put("Modules/UMmu.dll", "present\n");
        Put("Meshes/UMmu/ver.dtf", "2.0\n");
    }
    static void Put(const char* file, const std::string& text) {
        hostfile::File* f = hostfile::Open(file, "wb");
        if (f == nullptr || hostfile::Write(f, text.data(), text.size()) != text.size() ||
            hostfile::Close(f) != 0)
            std::abort();
    }
};

const size_t NAME_COUNT = std::size(NAMES);

// What the census expects of a member, by its name's place in NAMES (every
// member added has a name of its own).
struct Member {
    bool exists = false;
    const char* code = "";
    int a = 0, b = 0, w = 0;
};

[[noreturn]] void Lost(const char* what, std::string_view name) {
    std::fprintf(stderr, "crew census: %s: %.*s\n", what, static_cast<int>(name.size()), name.data());
    std::abort();
}

size_t NameIndex(std::string_view name) {
    for (size_t i = 0; i < NAME_COUNT; ++i)
        if (name == NAMES[i]) return i;
    Lost("a member nobody added", name);
}

class Sequence {
public:
    // A new world with the ships as made, each with a new crew manager, and
    // nothing else: no figure, no transfer, no record file.
    explicit Sequence(const std::string& root) : world_(root) {
        // Nobody reads the host calls here; recording them would cost most of a step.
        world_.SetTrace(false);
        world_.SetStepLength(STEP);
        evaRecordBuffer = EvaRecord{};
        for (int i = 0; i < SHIPS; ++i) {
            host::Vessel* ship = world_.Create("S" + std::to_string(i), "Ship", Home(i));
            if (ship == nullptr) std::abort();
            ships_.push_back(ship);
            auto crew = std::make_unique<CrewManager>();
            FUZZ_CHECK(crew->Init(host::World::HandleOf<OBJHANDLE>(ship->handle)) == 1);
            FUZZ_CHECK(crew->DefineAirlock(1, BOX[0], BOX[1], BOX[2], BOX[3], BOX[4], BOX[5]) == 1);
            FUZZ_CHECK(crew->SetEvaPosition(EVA_POS, _V(0, 0, 0)) == 1);
            crews_.push_back(std::move(crew));
        }
    }

    // The member records go with the input that wrote them: what an input
    // allocates it frees, else libFuzzer looks for a leak after it (a scan
    // of the whole heap), and the next input starts without them.
    ~Sequence() {
        hostfile::Remove(UMMU_EVA_RECORD_FILE);
        hostfile::Remove(UMMU_TRANSFER_RECORD_FILE);
    }

    void Run(FuzzedDataProvider& in) {
        for (int n = 0; n < OPERATIONS_MAX && in.remaining_bytes() > 0; ++n) {
            int s = in.ConsumeIntegralInRange(0, SHIPS - 1);
            CrewManager& crew = *crews_[static_cast<size_t>(s)];
            switch (in.ConsumeIntegralInRange(0, 9)) {
                case 0:
                    Add(crew, in);
                    break;
                case 1:
                    Remove(crew, in);
                    break;
                case 2:
                case 3: {
                    std::string name = crew.GetCrewNameBySlot(in.ConsumeIntegralInRange(0, 3));
                    if (in.ConsumeBool())
                        crew.EvaMember(name.c_str());
                    else
                        crew.EjectMember(name.c_str());
                    GiveFiguresTheirMembers();
                    break;
                }
                case 4:
                    WalkIntoAirlock(in.ConsumeIntegral<uint8_t>(), *ships_[static_cast<size_t>(s)]);
                    break;
                case 5:
                    Step(in.ConsumeIntegralInRange(1, 3));
                    break;
                case 6: {
                    int t = in.ConsumeIntegralInRange(0, SHIPS - 1);
                    if (in.ConsumeBool() && t != s)
                        world_.Dock(ships_[static_cast<size_t>(s)], 0, ships_[static_cast<size_t>(t)], 0);
                    else
                        world_.Undock(ships_[static_cast<size_t>(s)], 0);
                    break;
                }
                case 7:
                    crew.SetAirlockState(in.ConsumeBool() ? 1 : 0);
                    break;
                case 8:
                    crew.SetMaxSeats(in.ConsumeIntegralInRange(1, 4));
                    break;
                case 9:
                    SaveAndLoad(crew);
                    break;
            }
            CheckCensus();
        }
    }

private:
    static VECTOR3 Home(int i) { return _V(SHIP_SPACING * i, 0, 0); }

    void Add(CrewManager& crew, FuzzedDataProvider& in) {
        const char* code = CODES[in.ConsumeIntegralInRange<size_t>(0, std::size(CODES) - 1)];
        int a = in.ConsumeIntegralInRange(1, VALUEA_MAX);
        int b = in.ConsumeIntegralInRange(0, VALUEB_MAX);
        int w = in.ConsumeIntegralInRange(5, 300);
        // Every member has a name of its own, so that the census can tell
        // a member that comes back changed from one that never left.
        if (nextName_ >= std::size(NAMES)) return;
        const char* name = NAMES[nextName_];
        if (crew.AddMember(name, a, b, w, code) != 1) return;
        expected_[nextName_++] = Member{true, code, a, b, w};
    }

    void Remove(CrewManager& crew, FuzzedDataProvider& in) {
        int slot = in.ConsumeIntegralInRange(0, 3);
        if (slot >= crew.GetCrewCount()) return;
        const CrewMember& m = crew.members[slot];
        size_t index = NameIndex(m.name);
        std::fill(seen_.begin(), seen_.end(), 0);
        Seen(m.typeCode, m.name, m.valueA, m.valueB, static_cast<int>(m.weight));
        std::string name = crew.GetCrewNameBySlot(slot);
        FUZZ_CHECK(crew.RemoveMember(name.c_str()) == 1);
        expected_[index].exists = false;
    }

    // What the crew add-on's figure does when it is made: it learns its
    // member from the record and carries the values on its member point,
    // last among its points for parents.
    void GiveFiguresTheirMembers() {
        for (host::Vessel* v : world_.Vessels()) {
            if (v->pendingDelete || v->className != UMMU_CLASS_NAME) continue;
            if (v->name.rfind(UMMU_EVA_PREFIX, 0) != 0 || v->iface->AttachmentCount(true) != 1) continue;
            EvaRecord record;
            FUZZ_CHECK(ReadEvaRecord(UMMU_EVA_RECORD_FILE, record));
            v->iface->CreateAttachment(true, _V(record.valueA, record.valueB, record.weight), _V(0, 0, 0),
                                       _V(0, 0, 0), UMMU_MEMBER_ID, false);
        }
    }

    void WalkIntoAirlock(uint8_t pick, const host::Vessel& ship) {
        std::vector<host::Vessel*> figures;
        for (host::Vessel* v : world_.Vessels())
            if (!v->pendingDelete && v->className == UMMU_CLASS_NAME &&
                v->name.rfind(UMMU_EVA_PREFIX, 0) == 0)
                figures.push_back(v);
        if (figures.empty()) return;
        world_.Move(figures[pick % figures.size()], ship.pos + mul(ship.rot, BOX_CENTRE));
    }

    // The lander's post step: every ship's pickup, then the host's safe
    // point, where the vessels taken in go.
    void Step(int n) {
        for (int i = 0; i < n; ++i) {
            world_.Step(1);
            for (auto& crew : crews_) crew->ProcessStep();
            world_.FlushDeletions();
        }
    }

    // A save, and a load of what it wrote into the same ship, as a scenario
    // opened again gives it.
    void SaveAndLoad(CrewManager& crew) {
        FILEHANDLE scn = world_.OpenScenarioBuffer();
        crew.SaveToScenario(scn);
        std::vector<std::string> lines = world_.ScenarioBufferLines(scn);
        world_.CloseScenarioBuffer(scn);
        crew.scenarioLoadCount = -1;
        for (const std::string& line : lines) {
            size_t start = line.find_first_not_of(' ');
            crew.LoadScenarioLine(line.c_str() + (start == std::string::npos ? line.size() : start));
        }
    }

    // A member found where it may be: one the census expects, not found
    // before in this census, with the values it had.
    void Seen(std::string_view code, std::string_view name, int a, int b, int w) {
        size_t index = NameIndex(name);
        const Member& m = expected_[index];
        if (!m.exists) Lost("a member removed before", name);
        if (++seen_[index] != 1) Lost("a member in two places", name);
        if (code != m.code || a != m.a || b != m.b || w != m.w) Lost("a member changed", name);
    }

    // "Capt-Ann Lee" or "Ann Lee": the type code before the first hyphen.
    void SeenByDisplayName(std::string_view display, int a, int b, int w) {
        size_t hyphen = display.find('-');
        if (hyphen == std::string_view::npos)
            Seen("", display, a, b, w);
        else
            Seen(display.substr(0, hyphen), display.substr(hyphen + 1), a, b, w);
    }

    void CheckCensus() {
        std::fill(seen_.begin(), seen_.end(), 0);
        for (auto& crew : crews_) {
            for (int i = 0; i < crew->GetCrewCount(); ++i) {
                const CrewMember& m = crew->members[i];
                Seen(m.typeCode, m.name, m.valueA, m.valueB, static_cast<int>(m.weight));
            }
            for (const KeptCrewLine& kept : crew->keptCrewLines) {
                CrewMember m;
                std::string line = std::string(UMMU_SCENARIO_KEY) + " " + kept.word;
                FUZZ_CHECK(ParseCrewLine(line.c_str(), m));
                Seen(m.typeCode, m.name, m.valueA, m.valueB, static_cast<int>(m.weight));
            }
        }
        for (host::Vessel* v : world_.Vessels()) {
            if (v->pendingDelete || v->className != UMMU_CLASS_NAME) continue;
            int a = 0, b = 0, w = 0;
            FUZZ_CHECK(ReadMemberValues(v->iface, a, b, w));
            if (v->name.rfind(UMMU_TRANSFER_PREFIX, 0) == 0) {
                char display[POINT_TEXT_MAX + 1];
                FUZZ_CHECK(ReadPointText(v->iface, CREW_NAME_POINT_ID, display, sizeof(display)));
                SeenByDisplayName(display, a, b, w);
            } else {
                // A figure's vessel name is its display name with blanks as underscores.
                char display[128];
                size_t prefix = sizeof(UMMU_EVA_PREFIX) - 1;
                FUZZ_CHECK(v->name.rfind(UMMU_EVA_PREFIX, 0) == 0 &&
                           v->name.size() - prefix < sizeof(display));
                size_t n = v->name.copy(display, sizeof(display), prefix);
                std::replace(display, display + n, '_', ' ');
                SeenByDisplayName(std::string_view(display, n), a, b, w);
            }
        }
        for (size_t i = 0; i < NAME_COUNT; ++i)
            if (expected_[i].exists && seen_[i] == 0) Lost("a member gone", NAMES[i]);
    }

    host::World world_;
    std::vector<host::Vessel*> ships_;
    std::vector<std::unique_ptr<CrewManager>> crews_;
    std::array<Member, NAME_COUNT> expected_{};
    std::array<int, NAME_COUNT> seen_{};
    size_t nextName_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Root root;
    FuzzedDataProvider in(data, size);
    Sequence sequence(root.path);
    sequence.Run(in);
    return 0;
}
