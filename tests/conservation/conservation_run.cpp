/*
 * Plays a random but repeatable series of actions on a simulated world of ships and crew, and
 * checks along the way that the expected members are still accounted for. RunSequence makes one
 * Sequence, whose Run installs the file fault hook, has Build write and load a first scenario, and
 * then calls Act repeatedly. Check compares a census of the world and of the held ships' crew
 * managers with the expected list. The first problem fills failure_, which stops further actions
 * and becomes the result; an empty result means success. The fault and the crew state are global,
 * so sequences must run one after another.
 */
#include "conservation_run.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "crew_census.h"
#include "crew_manager.h"
#include "crew_state.h"
#include "eva_record.h"
#include "host_test.h"
#include "hostfile.h"
#include "scan_codes.h"
#include "text_lines.h"
#include "world.h"

namespace conservation {

namespace {

using testsupport::kKey0;
using testsupport::kKey1;
using testsupport::kKeyE;
using testsupport::kLAlt;

// The ships the test holds: a plain class with one docking port, whose crew
// manager has the lander's airlock and EVA position.
const char SHIP_CLASS[] = "Ship";
const float BOX[6] = {-1.0f, 1.0f, 3.0f, 6.0f, -4.0f, 0.0f};
const VECTOR3 EVA_POS = {0.0, 4.917083, -2.208242};

// Short names, and names at a member name's limit of 25 characters, where a
// clash number must take the place of the name's end.
const char* const NAMES[] = {"Ann Lee",
                             "Bo",
                             "Cyd",
                             "Dee Dee",
                             "Eve",
                             "Fay Ng",
                             "Gus",
                             "Hal",
                             "Ivy Rao",
                             "Jo Ma",
                             "Kit",
                             "Lu Chen",
                             "Max",
                             "Nia",
                             "Abcdefghijklm Nopqrstuvwx",
                             "Zyxwvutsrqpo Nmlkjihgfedc"};
const char* const CODES[] = {"", "Capt", "Eng", "Doc", "Sci", "Tech", "Ast"};
// Build and Act draw an index from 0 to 3 into this list; a change of its length has to reach
// both.
const double STEP_LENGTHS[] = {0.05, 0.1, 0.2, 0.3};

const char SAVED[] = "Scenarios/conservation.scn";

// Act draws from 0 to Last, so the values must stay contiguous and Last must name the final one.
// None is among the draws, which is how a fault can end before the sequence does.
enum class FileFault {
    None,
    Unwritable,
    TransferUnreadable,
    TransferShort,
    EvaUnreadable,
    EvaShort,
    EvaEmpty,
    Last = EvaEmpty
};

const char* FaultName(FileFault f) {
    switch (f) {
        case FileFault::None:
            return "none";
        case FileFault::Unwritable:
            return "member records unwritable";
        case FileFault::TransferUnreadable:
            return "transfer record unreadable";
        case FileFault::TransferShort:
            return "transfer record reads short";
        case FileFault::EvaUnreadable:
            return "EVA record unreadable";
        case FileFault::EvaShort:
            return "EVA record reads short";
        case FileFault::EvaEmpty:
            return "EVA record reads empty";
    }
    return "?";
}

// Global because the hook is a plain function registered without a context. A fault drawn by Act
// stays in force over the following actions until another draw replaces it.
FileFault g_fault = FileFault::None;

// Faults after which the EVA record does not read back as written.
bool SpoilsEvaRecord(FileFault f) {
    return f == FileFault::Unwritable || f == FileFault::EvaUnreadable || f == FileFault::EvaShort ||
           f == FileFault::EvaEmpty;
}

bool Contains(const char* text, const char* part) {
    return text != nullptr && std::strstr(text, part) != nullptr;
}

// The member records only: the host's own files (scenarios) stay sound. The
// EVA record ("UMmutmp.cfg") is read back by the ship that writes it and by
// the figure made right after; the transfer record ("UMmutmpT.cfg") steps
// later by the receiver.
bool Fault(hostfile::Op op, const char* path, const char* mode, size_t* count, void*) {
    // True makes the file operation fail. The short and empty faults return false instead and
    // lower *count, so the read goes ahead but yields fewer bytes.
    switch (g_fault) {
        case FileFault::None:
            return false;
        case FileFault::Unwritable:
            // The part "UMmutmp" is found in both record names, so this fault hits the EVA and the
            // transfer record alike. The cases that match "UMmutmp.cfg" leave the transfer record
            // alone, because a T stands before its dot.
            return Contains(path, "UMmutmp") &&
                   (op == hostfile::Op::Write || (op == hostfile::Op::Open && Contains(mode, "w")));
        case FileFault::TransferUnreadable:
            return Contains(path, "UMmutmpT") && op == hostfile::Op::Open && Contains(mode, "r");
        case FileFault::TransferShort:
            // Only longer reads are cut: one of 80 bytes becomes 50, one of 40 stays 40.
            if (Contains(path, "UMmutmpT") && op == hostfile::Op::Read && count != nullptr && *count > 50)
                *count = 50;
            return false;
        case FileFault::EvaUnreadable:
            return Contains(path, "UMmutmp.cfg") && op == hostfile::Op::Open && Contains(mode, "r");
        case FileFault::EvaShort:
        case FileFault::EvaEmpty:
            if (Contains(path, "UMmutmp.cfg") && op == hostfile::Op::Read && count != nullptr)
                *count = g_fault == FileFault::EvaEmpty ? 0 : std::min<size_t>(*count, 60);
            return false;
    }
    return false;
}

// A held ship's crew manager, run by the test in place of a module. The seat count is kept beside
// it so that SaveAndLoad can set up a new manager with the same number.
struct Probe {
    std::unique_ptr<CrewManager> crew;
    int seats = 2;
};

// One run from its seed to its result. It owns the world and the held ships' managers, and keeps
// its own list of who should exist, which changes only where the test itself knows of a reason.
class Sequence {
public:
    Sequence(const testsupport::TempRoot& root, uint64_t seed, Moves* moves)
        : root_(root), seed_(seed), rng_(seed), moves_(moves) {}
    // The hook goes first so that the teardown meets no file faults. The managers were set up with
    // vessels of this world, so they go while it still stands, and the shared crew state is
    // cleared last for the next sequence.
    ~Sequence() {
        g_fault = FileFault::None;
        hostfile::SetFaultHook(nullptr, nullptr);
        probes_.clear();
        world_.reset();
        ResetCrewStateForTests();
    }
    std::string Run(int actions);

private:
    // Both ends are included. Random choices come from the one generator rng_, so an added,
    // dropped or reordered draw changes everything a seed does afterwards. The standard leaves the
    // distributions' algorithms open, so a seed repeats only with the same standard library.
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    bool Chance(double p) { return Uniform(0.0, 1.0) < p; }
    template <typename T>
    T OneOf(const std::vector<T>& items) {
        // The list must not be empty: the range would then run from 0 to -1, which the
        // distribution does not allow. Callers test for that first.
        return items[static_cast<size_t>(Pick(0, static_cast<int>(items.size()) - 1))];
    }
    // Actions log before they call Check or Step, since both take log_.back() as the description
    // of what just happened.
    void Log(const std::string& what) { log_.push_back(what); }
    bool Failed() const { return !failure_.empty(); }

    // ---- the world
    void Build();
    std::vector<host::Vessel*> Ships();
    std::vector<host::Vessel*> Figures();
    std::string NewShipName(bool lander);
    VECTOR3 ShipPlace();
    void SetUpProbe(const std::string& name, int seats, const std::vector<std::string>& lines);
    std::vector<std::string> ProbeLines(const std::string& name);
    Member NewMember();

    // ---- what happens
    void Step(int n);
    void Check(const std::string& after);
    void CheckNothingStranded();
    void Act();
    void AltKey();
    void ProbeSendsOut();
    void Walk();
    void IntoABox();
    void Away();
    void DockTwo();
    void UndockOne();
    void DeleteShip();
    void DeleteShip(std::string name);
    void TransferThenTrouble();
    // A new ship, of that name when one is given.
    void AddShip(std::string name = "");
    void SaveAndLoad(bool fresh);
    void SpoilTransferRecord();

    const testsupport::TempRoot& root_;
    uint64_t seed_;
    std::mt19937_64 rng_;
    std::unique_ptr<host::World> world_;
    // Keyed by ship name. ProbeLines looks up with operator[], which would add an entry without a
    // manager for an unknown name, so it must be given only names that are in here.
    std::map<std::string, Probe> probes_;
    std::vector<Member> expected_;  // several may share a name
    // Names that NewShipName may hand out again.
    std::vector<std::string> deletedShips_;
    std::vector<std::string> log_;
    std::string failure_;
    int nextShip_ = 1;
    double dt_ = 0.1;
    Moves* moves_;
    // Runs parallel to expected_: entry i belongs to member i, so whatever adds to or erases from
    // one must do the same to the other.
    std::vector<std::string> lastPlace_;  // by expected member: aboard, figure or transfer
};

Member Sequence::NewMember() {
    Member m;
    m.code = CODES[Pick(0, static_cast<int>(std::size(CODES)) - 1)];
    // Any value a member may have on board, the ends and those beyond what
    // a record carries (valueA above 120, valueB above 140) often.
    auto value = [&](int lo, int hi, int recordMax) {
        // Six equal chances: one for each end, one for the part above recordMax and three for the
        // whole range. For valueA the third case gives 121 to 140; for the weight, whose record
        // limit equals its upper end, min(301, 300) leaves just 300.
        switch (Pick(0, 5)) {
            case 0:
                return lo;
            case 1:
                return hi;
            case 2:
                return Pick(std::min(recordMax + 1, hi), hi);
            default:
                return Pick(lo, hi);
        }
    };
    m.a = value(1, 140, 120);
    m.b = value(0, 180, 140);
    m.w = value(5, 300, 300);
    return m;
}

std::string Sequence::NewShipName(bool lander) {
    if (!deletedShips_.empty() && Chance(0.3)) {
        std::string name = OneOf(deletedShips_);
        // A ship deleted at the end of the next step may still be in the world under this name;
        // then a fresh numbered name is used and the old one stays in the list for later.
        if (world_->Find(name) == nullptr) {
            deletedShips_.erase(std::find(deletedShips_.begin(), deletedShips_.end(), name));
            // Host names ignore case: a transfer to the ship that went must
            // not take the new one, of the same name in another case, for it.
            if (Chance(0.5))
                for (char& c : name)
                    c = static_cast<char>(std::islower(c) ? std::toupper(c) : std::tolower(c));
            return name;
        }
    }
    // The letter is only a hint for reading the log. A reused name may go to a ship of the other
    // class, so the code goes by className.
    return (lander ? "L" : "P") + std::to_string(nextShip_++);
}

// Far from the others, or just beside one of them so that the airlock boxes
// overlap.
VECTOR3 Sequence::ShipPlace() {
    std::vector<host::Vessel*> ships = Ships();
    if (!ships.empty() && Chance(0.5)) {
        host::Vessel* near = OneOf(ships);
        // The box is 2 by 3 by 4, so with both ships turned alike these offsets leave a common
        // part of at least 1.5 by 2.5 by 2.5.
        return near->pos + _V(Uniform(-0.5, 0.5), Uniform(-0.5, 0.5), Uniform(-1.5, 1.5));
    }
    // Points on a grid 40 apart, from -800 to 800 on each axis.
    return _V(Pick(-20, 20) * 40.0, 0, Pick(-20, 20) * 40.0);
}

void Sequence::Build() {
    // The root may have served an earlier sequence, whose records must not be read as this one's.
    root_.Remove("Config/UMmutmp.cfg");
    root_.Remove("Config/UMmutmpT.cfg");
    world_ = std::make_unique<host::World>(root_.Path());
    // The world gets its seed from rng_, so the sequence's seed settles the host's own random
    // choices too.
    world_->Seed(rng_());
    dt_ = STEP_LENGTHS[Pick(0, 3)];
    world_->SetStepLength(dt_);

    std::vector<std::string> names(std::begin(NAMES), std::end(NAMES));
    std::shuffle(names.begin(), names.end(), rng_);
    names.resize(static_cast<size_t>(Pick(3, 8)));
    // Members of the same name, on different ships or the same one; names
    // at the length limit often, where a clash number must replace the end.
    for (int twins = Pick(0, 2); twins > 0; --twins) {
        // Counting 1 or 2 back from the end of NAMES picks one of the two names of 25 characters.
        std::string twin =
            Chance(0.5) ? NAMES[std::size(NAMES) - static_cast<size_t>(Pick(1, 2))] : OneOf(names);
        // A name not yet in the list goes in twice and one already there once more, so either way
        // at least two members share it.
        if (std::find(names.begin(), names.end(), twin) == names.end()) names.push_back(twin);
        names.push_back(twin);
    }

    // Ships first, placed one by one so that some stand beside others.
    struct ShipPlan {
        std::string name;
        bool lander;
        VECTOR3 pos;
        std::vector<std::string> lines;
    };
    std::vector<ShipPlan> ships;
    int landers = Pick(2, 4), held = Pick(0, 2);
    for (int i = 0; i < landers + held; ++i) {
        ShipPlan plan{NewShipName(i < landers), i < landers, _V(i * 60.0, 0, 0), {}};
        // One further along z than an earlier ship: their boxes, 4 long, share 3 of that length.
        if (i > 0 && Chance(0.5)) plan.pos = ships[static_cast<size_t>(Pick(0, i - 1))].pos + _V(0, 0, 1);
        ships.push_back(plan);
    }
    std::string scn = "BEGIN_SHIPS\n", figures;
    std::vector<std::string> figureNames;
    for (const std::string& name : names) {
        Member m = NewMember();
        m.name = name;
        // About seven members in ten start aboard a ship, the others as figures outside.
        const bool figure = !Chance(0.7);
        // A second figure of a name is numbered, as the host would have it.
        for (int n = 1;
             figure && std::find(figureNames.begin(), figureNames.end(), FigureName(m)) != figureNames.end();
             ++n) {
            std::string number = std::to_string(n);
            // Cut from the original name, not from the last attempt, so that numbers do not pile
            // up: Bo, Bo1, Bo2. At 25 characters the digit replaces the end, and "Abcdefghijklm
            // Nopqrstuvwx" becomes "Abcdefghijklm Nopqrstuvw1".
            m.name = name.substr(0, std::min(name.size(), 25 - number.size())) + number;
        }
        expected_.push_back(m);
        // An empty place means not seen yet, so the first sighting is not counted as a move.
        lastPlace_.emplace_back();
        if (!figure) {
            ships[static_cast<size_t>(Pick(0, static_cast<int>(ships.size()) - 1))].lines.push_back(
                "UMMUCREW " + CrewWord(m));
        } else {
            figureNames.push_back(FigureName(m));
            std::ostringstream fig;
            fig << FigureName(m) << ":UMmu\n  STATUS Free\n  POS " << Pick(-100, 100) << " 10 "
                << Pick(-100, 100) << "\n  MEMBER " << m.a << " " << m.b << " " << m.w << " 100\n  BOARDING "
                << Pick(0, 1) << "\nEND\n";
            figures += fig.str();
        }
    }
    for (const ShipPlan& s : ships) {
        std::ostringstream block;
        block << s.name << ":" << (s.lander ? "Vandor" : SHIP_CLASS) << "\n  STATUS Free\n  POS " << s.pos.x
              << " " << s.pos.y << " " << s.pos.z << "\n";
        // Only a lander's crew can travel in the scenario. PrepareRoot's class for held ships
        // names no module to read such lines, so theirs wait for SetUpProbe.
        if (s.lander)
            for (const std::string& line : s.lines) block << "  " << line << "\n";
        scn += block.str() + "END\n";
    }
    root_.Write(SAVED, scn + figures + "END_SHIPS\n");
    std::string error;
    if (!world_->LoadScenario(SAVED, &error)) {
        failure_ = "the first scenario does not load: " + error;
        return;
    }
    // After loading, because a manager is initialised with the handle of a vessel that must exist
    // by then.
    for (const ShipPlan& s : ships)
        if (!s.lander) SetUpProbe(s.name, Pick(2, 3), s.lines);
    Log("start: " + std::to_string(landers) + " landers, " + std::to_string(held) + " held ships, step " +
        std::to_string(dt_) + " s\n" + root_.Read(SAVED));
    Check("the start");
}

std::vector<host::Vessel*> Sequence::Ships() {
    std::vector<host::Vessel*> ships;
    // Vessels already marked for deletion are left out, so no action picks a ship that is about to
    // go.
    for (host::Vessel* v : world_->Vessels())
        if (!v->pendingDelete && (v->className == "Vandor" || v->className == SHIP_CLASS)) ships.push_back(v);
    return ships;
}

std::vector<host::Vessel*> Sequence::Figures() {
    std::vector<host::Vessel*> figures;
    // Transfer vessels share the class "UMmu" and differ only by the name prefix "UMmuT". They are
    // left out so that no action walks or moves a member on the way between two ships.
    for (host::Vessel* v : world_->Vessels())
        if (!v->pendingDelete && v->className == "UMmu" && v->name.rfind("UMmuT", 0) != 0)
            figures.push_back(v);
    return figures;
}

void Sequence::SetUpProbe(const std::string& name, int seats, const std::vector<std::string>& lines) {
    Probe& p = probes_[name];
    // Assigning the new manager directly would build it while the old one was still alive; the
    // reset makes sure a ship never has two at once.
    p.crew.reset();
    p.crew = std::make_unique<CrewManager>();
    p.seats = seats;
    CrewManager& crew = *p.crew;
    crew.Init(oapiGetObjectByName(name.c_str()));
    crew.DefineAirlock(1, BOX[0], BOX[1], BOX[2], BOX[3], BOX[4], BOX[5]);
    crew.SetEvaPosition(EVA_POS, _V(0, 0, 0));
    crew.SetMaxSeats(seats);
    // The crew lines come last, when airlock, EVA position and seat count are set.
    FILEHANDLE scn = world_->OpenScenarioBuffer(lines);
    char* line = nullptr;
    while (oapiReadScenario_nextline(scn, line)) crew.LoadScenarioLine(line);
    world_->CloseScenarioBuffer(scn);
}

std::vector<std::string> Sequence::ProbeLines(const std::string& name) {
    FILEHANDLE scn = world_->OpenScenarioBuffer();
    // The crew is read through the manager's own saving, so the census and SaveAndLoad both see
    // exactly what a scenario would hold.
    probes_[name].crew->SaveToScenario(scn);
    std::vector<std::string> lines = world_->ScenarioBufferLines(scn);
    world_->CloseScenarioBuffer(scn);
    return lines;
}

void Sequence::Check(const std::string& after) {
    // The first failure stays. Later checks return at once, so the report describes the action
    // that broke the count and not what followed from it.
    if (Failed()) return;
    // The world knows nothing of the held ships' managers, so their crew lines are handed to the
    // census separately.
    std::map<std::string, std::vector<std::string>> more;
    for (const auto& [name, probe] : probes_) more[name] = ProbeLines(name);
    Census census = TakeCensus(*world_, more);
    std::vector<int> matched;
    std::string problems = CheckCensus(census, expected_, &matched);
    if (problems.empty()) {
        for (size_t i = 0; i < census.seen.size(); ++i) {
            const Sighting& s = census.seen[i];
            size_t e = static_cast<size_t>(matched[i]);
            // Back aboard with a clash number, the member goes by that name now.
            expected_[e].name = s.member.name;
            // The first word of the place is enough: "aboard L1" counts as "aboard". Going from
            // one ship straight to another therefore counts as no move here.
            std::string place = s.where.substr(0, s.where.find(' '));
            std::string& last = lastPlace_[e];
            if (moves_ != nullptr && !last.empty() && last != place) ++(*moves_)[last + " -> " + place];
            last = place;
        }
        return;
    }
    std::ostringstream out;
    out << "seed " << seed_ << ": after " << after << ":\n" << problems << "where everybody is:\n";
    for (const Sighting& s : census.seen) out << "  " << s.member << " " << s.where << "\n";
    out << "actions:\n";
    for (size_t i = 0; i < log_.size(); ++i) out << i + 1 << ". " << log_[i] << "\n";
    failure_ = out.str();
}

void Sequence::CheckNothingStranded() {
    for (host::Vessel* v : world_->Vessels()) {
        if (v->className != "UMmu" || v->name.rfind("UMmuT", 0) != 0) continue;
        // A transfer vessel is named "UMmuT" and then its receiver, so what follows the first five
        // characters is the ship it waits for: "UMmuTL2" waits for L2.
        host::Vessel* receiver = world_->Find(v->name.substr(5));
        const host::AttachRec* airlock =
            receiver != nullptr ? testsupport::PointForChildren(receiver, "UMmu") : nullptr;
        // A rot.z below 1 on the airlock's attachment point marks a full ship. Waiting for one is
        // allowed; waiting for a missing ship or one with room is reported.
        if (airlock != nullptr && airlock->rot.z < 1) continue;  // full: it waits for a seat
        failure_ = "seed " + std::to_string(seed_) + ": at the end " + v->name + " still waits for " +
                   (receiver == nullptr ? "a ship that is gone" : "a ship with room") + "\nactions:\n";
        for (size_t i = 0; i < log_.size(); ++i) failure_ += std::to_string(i + 1) + ". " + log_[i] + "\n";
        return;
    }
}

// A host step, then every held ship's crew manager, as its module's post
// step would run it.
void Sequence::Step(int n) {
    // The check comes after every single step, so a member missing for just one step is caught,
    // and the report tells which step it was.
    for (int i = 0; i < n && !Failed(); ++i) {
        world_->Step();
        for (auto& [name, probe] : probes_) probe.crew->ProcessStep();
        Check("step " + std::to_string(i + 1) + " of " + std::to_string(n) + " of " + log_.back());
    }
}

void Sequence::AltKey() {
    std::vector<host::Vessel*> landers;
    for (host::Vessel* v : Ships())
        if (v->className == "Vandor") landers.push_back(v);
    if (landers.empty()) return;
    host::Vessel* lander = OneOf(landers);
    // Slot 0 has a key of its own, and the later slots count up from key 1: slot 2 is kKey1 + 1.
    // The slot may be empty, in which case the key must simply lose nobody.
    int slot = Pick(0, 2);
    Log("key " + lander->name + " LALT+" + std::to_string(slot));
    world_->PressKey(lander, slot == 0 ? kKey0 : kKey1 + static_cast<DWORD>(slot - 1), {kLAlt});
    Check(log_.back());
}

// A member sent across to a docked ship, and then, before the receiver has
// scanned, that ship goes (and the sender too, now and then), or the world is
// saved and loaded afresh.
void Sequence::TransferThenTrouble() {
    std::vector<host::Vessel*> docked;
    for (host::Vessel* v : Ships())
        if (!v->docks.empty() && v->docks[0].mate != nullptr) docked.push_back(v);
    if (docked.empty()) return;
    host::Vessel* sender = OneOf(docked);
    // Copied now, because the vessels may be destroyed below or replaced along with the whole
    // world.
    std::string senderName = sender->name, receiverName = sender->docks[0].mate->name;
    int slot = Pick(0, 1);
    if (sender->className == "Vandor") {
        Log("key " + senderName + " LALT+" + std::to_string(slot));
        world_->PressKey(sender, slot == 0 ? kKey0 : kKey1, {kLAlt});
    } else {
        CrewManager& crew = *probes_[senderName].crew;
        std::string name = crew.GetCrewNameBySlot(slot);
        Log(senderName + " sends out '" + name + "': " + std::to_string(crew.EvaMember(name.c_str())));
    }
    Check(log_.back());
    // 0 saves and loads afresh, 1 deletes both ships, 2 and 3 only the receiver.
    int trouble = Pick(0, 3);
    if (trouble == 0) {
        SaveAndLoad(true);
    } else {
        DeleteShip(receiverName);
        if (trouble == 1) DeleteShip(senderName);
        // A new ship takes the receiver's name in another letter case before
        // the transfer vessel has seen its receiver go.
        if (Chance(0.4)) {
            // The old ship may only be marked so far. It has to be gone before the name is taken
            // again, as host names ignore case.
            world_->FlushDeletions();
            // The name is used up here, so NewShipName must not offer it again.
            deletedShips_.erase(std::remove(deletedShips_.begin(), deletedShips_.end(), receiverName),
                                deletedShips_.end());
            for (char& c : receiverName)
                c = static_cast<char>(std::islower(c) ? std::toupper(c) : std::tolower(c));
            AddShip(receiverName);
        }
    }
}

void Sequence::ProbeSendsOut() {
    if (probes_.empty()) return;
    auto it = probes_.begin();
    std::advance(it, Pick(0, static_cast<int>(probes_.size()) - 1));
    CrewManager& crew = *it->second.crew;
    // Slots 0 to 2 are drawn although a ship may have only two seats or fewer people, so requests
    // for nobody are tried too.
    std::string name = crew.GetCrewNameBySlot(Pick(0, 2));
    bool eject = Chance(0.4);
    int r = eject ? crew.EjectMember(name.c_str()) : crew.EvaMember(name.c_str());
    Log(it->first + (eject ? " ejects '" : " sends out '") + name + "': " + std::to_string(r));
    // A figure (1, where a transfer is 2) goes out only on an EVA record
    // that reads back whole; the add-on's figure takes whatever it reads.
    if (r == 1 && SpoilsEvaRecord(g_fault)) {
        failure_ = "seed " + std::to_string(seed_) + ": a figure went out under the file fault \"" +
                   std::string(FaultName(g_fault)) + "\"\nactions:\n";
        for (size_t i = 0; i < log_.size(); ++i) failure_ += std::to_string(i + 1) + ". " + log_[i] + "\n";
        return;
    }
    Check(log_.back());
}

void Sequence::Walk() {
    std::vector<host::Vessel*> figures = Figures();
    if (figures.empty()) return;
    host::Vessel* figure = OneOf(figures);
    Log("key " + figure->name + " E");
    world_->PressKey(figure, kKeyE);
    Check(log_.back());
}

void Sequence::IntoABox() {
    std::vector<host::Vessel*> figures = Figures(), ships = Ships();
    if (figures.empty() || ships.empty()) return;
    host::Vessel* figure = OneOf(figures);
    host::Vessel* ship = OneOf(ships);
    // In the ship's own axes and 0.1 inside every face of BOX.
    VECTOR3 local = _V(Uniform(-0.9, 0.9), Uniform(3.1, 5.9), Uniform(-3.9, -0.1));
    Log("move " + figure->name + " into the airlock box of " + ship->name);
    // Turned by the ship's rotation first and then shifted by its position; the other order would
    // miss the box of any ship that is turned.
    world_->Move(figure, mul(ship->rot, local) + ship->pos);
    Check(log_.back());
}

void Sequence::Away() {
    std::vector<host::Vessel*> figures = Figures();
    if (figures.empty()) return;
    host::Vessel* figure = OneOf(figures);
    Log("move " + figure->name + " away");
    // Forty up is far more than the box's diagonal of about 5.4, so the figure leaves a box it
    // stands in however the ship is turned.
    world_->Move(figure, figure->pos + _V(Uniform(-30, 30), 40, Uniform(-30, 30)));
    Check(log_.back());
}

void Sequence::DockTwo() {
    // At first, ships holds those already docked and free the rest. Joining both lists in the
    // remaining cases makes attempts on occupied ports possible.
    std::vector<host::Vessel*> ships, free;
    for (host::Vessel* v : Ships())
        (v->docks.empty() || v->docks[0].mate == nullptr ? free : ships).push_back(v);
    // Mostly two free ports; now and then whatever the host makes of it.
    if (free.size() >= 2 && Chance(0.8))
        ships = free;
    else
        ships.insert(ships.end(), free.begin(), free.end());
    if (ships.size() < 2) return;
    std::shuffle(ships.begin(), ships.end(), rng_);
    host::Vessel* a = ships[0];
    // One time in ten a ship is docked to itself. A refusal is only logged, and the crew must be
    // intact either way.
    host::Vessel* b = Chance(0.9) ? ships[1] : ships[0];
    std::string error;
    bool ok = world_->Dock(a, 0, b, 0, &error);
    Log("dock " + a->name + " 0 " + b->name + " 0" + (ok ? "" : " (refused: " + error + ")"));
    Check(log_.back());
}

void Sequence::UndockOne() {
    std::vector<host::Vessel*> ships = Ships();
    if (ships.empty()) return;
    // Any ship may be drawn, docked or not, so refused undockings are part of the test.
    host::Vessel* a = OneOf(ships);
    std::string error;
    bool ok = world_->Undock(a, 0, &error);
    Log("undock " + a->name + " 0" + (ok ? "" : " (refused: " + error + ")"));
    Check(log_.back());
}

void Sequence::DeleteShip() {
    std::vector<host::Vessel*> ships = Ships();
    // At least one ship that is not already going is left over, so that crew and figures still
    // have somewhere to be.
    if (ships.size() < 2) return;
    DeleteShip(OneOf(ships)->name);
}

// The crew aboard goes with its ship; nobody else may.
void Sequence::DeleteShip(std::string name) {
    // The name is a copy of its own, since it may come from the very vessel that is destroyed
    // below, and it is still needed after that.
    host::Vessel* ship = world_->Find(name);
    if (ship == nullptr || Failed()) return;
    std::map<std::string, std::vector<std::string>> more;
    for (const auto& [probeName, probe] : probes_) more[probeName] = ProbeLines(probeName);
    std::string gone;
    Census census = TakeCensus(*world_, more);
    std::vector<int> matched;
    // Only the matches are wanted here, so the problem text is dropped and a negative match is
    // skipped. Figures outside and members in transfer stay expected; just those found aboard this
    // ship are struck off.
    CheckCensus(census, expected_, &matched);
    std::vector<int> aboard;
    for (size_t i = 0; i < census.seen.size(); ++i)
        if (census.seen[i].where == "aboard " + name && matched[i] >= 0) {
            aboard.push_back(matched[i]);
            gone += " " + CrewWord(census.seen[i].member);
        }
    // Highest index first, so that erasing one entry does not shift those still to go: with 2 and
    // 5 aboard, 5 goes before 2.
    std::sort(aboard.rbegin(), aboard.rend());
    for (int e : aboard) {
        expected_.erase(expected_.begin() + e);
        lastPlace_.erase(lastPlace_.begin() + e);
    }
    // As the host's delete command does, the ship goes at the end of the
    // next step, or (as a module's own deletion outside a step) at once.
    bool now = Chance(0.5);
    Log("delete " + name + (now ? "" : " at the end of the next step") +
        (gone.empty() ? "" : ", and with it" + gone));
    world_->RequestDelete(ship);
    if (now) world_->FlushDeletions();
    // The manager goes at once even if the ship lasts until the end of the next step, because its
    // crew has already been struck from expected_.
    probes_.erase(name);
    deletedShips_.push_back(name);
    Check(log_.back());
}

void Sequence::AddShip(std::string name) {
    bool lander = Chance(0.6);
    if (name.empty()) name = NewShipName(lander);
    VECTOR3 pos = ShipPlace();
    std::string error;
    // The host may refuse the ship. Then no manager is made, since there is no vessel to give it,
    // and the check still runs.
    host::Vessel* v = world_->Create(name, lander ? "Vandor" : SHIP_CLASS, pos, &error);
    Log("create " + name + (lander ? " Vandor" : " Ship") +
        (v != nullptr ? "" : " (refused: " + error + ")"));
    if (v != nullptr && !lander) SetUpProbe(name, Pick(2, 3), {});
    Check(log_.back());
}

// Saved, then loaded into this world (the modules stay) or into a fresh one
// (the modules load afresh, as in a new run of the program). The held ships'
// crews travel beside the file, as their module would save them.
void Sequence::SaveAndLoad(bool fresh) {
    std::string error;
    world_->FlushDeletions();  // as the program does after each command
    if (!world_->SaveScenario(SAVED, &error)) {
        Log("save refused: " + error);
        return;
    }
    // Crew lines and seat counts are taken while the managers exist; they are cleared before the
    // vessels they were set up with are replaced.
    std::map<std::string, std::vector<std::string>> lines;
    std::map<std::string, int> seats;
    for (const auto& [name, probe] : probes_) {
        lines[name] = ProbeLines(name);
        seats[name] = probe.seats;
    }
    probes_.clear();
    if (fresh) {
        // The old world must be gone before the shared crew state is cleared, and both before the
        // new world starts, or something of the old run could carry over.
        world_.reset();
        ResetCrewStateForTests();
        world_ = std::make_unique<host::World>(root_.Path());
        world_->Seed(rng_());
        // A new world does not know the step length in use, which is why dt_ keeps it.
        world_->SetStepLength(dt_);
    }
    Log(std::string("save and load in ") + (fresh ? "a fresh world" : "the same world"));
    if (!world_->LoadScenario(SAVED, &error)) {
        failure_ = "seed " + std::to_string(seed_) + ": the saved scenario does not load: " + error;
        return;
    }
    // Loading has made new vessels, so each held ship gets a new manager with its old seats and
    // crew. A ship without an entry gets two seats and no crew.
    for (host::Vessel* v : Ships())
        if (v->className == SHIP_CLASS)
            SetUpProbe(v->name, seats.count(v->name) ? seats[v->name] : 2, lines[v->name]);
    Check(log_.back());
}

// Another member's record, or bytes that are no record at all.
void Sequence::SpoilTransferRecord() {
    if (Chance(0.3) || expected_.empty()) {
        Log("spoil the transfer record with garbage");
        // Any length from 0 to 150 bytes, so empty, short and overlong files all occur.
        root_.Write("Config/UMmutmpT.cfg", std::string(static_cast<size_t>(Pick(0, 150)), 'Q'));
        return;
    }
    Member m = OneOf(expected_);
    EvaRecord record{};
    // The code goes before the name with a dash, and the record adds its prefix: Bo with the code
    // Capt is written as "UMmu_Capt-Bo".
    std::string display = m.code.empty() ? m.name : m.code + "-" + m.name;
    std::snprintf(record.name, sizeof(record.name), "UMmu_%s", display.c_str());
    // Half the time the member's own value and otherwise a random one, so the record names a real
    // member but may disagree about valueA.
    record.valueA = Chance(0.5) ? m.a : Pick(1, 120);
    record.valueB = m.b;
    record.evaValue = 100;
    record.weight = m.w;
    unsigned char bytes[EVA_RECORD_SIZE];
    EncodeEvaRecord(record, bytes);
    Log("write " + CrewWord(m) + "'s record (valueA " + std::to_string(record.valueA) +
        ") as the transfer record");
    root_.Write("Config/UMmutmpT.cfg", std::string(reinterpret_cast<char*>(bytes), sizeof bytes));
}

void Sequence::Act() {
    // The width of each range is its share in percent: 26 to 33 gives Walk 8 and the final branch,
    // from 82 up, gets 18. Moving a limit changes what existing seeds do. An action that finds
    // nothing to act on returns without a log entry, so the log may be shorter than the number of
    // actions.
    int what = Pick(0, 99);
    if (what < 18) {
        AltKey();
    } else if (what < 26) {
        ProbeSendsOut();
    } else if (what < 34) {
        Walk();
    } else if (what < 44) {
        IntoABox();
    } else if (what < 49) {
        Away();
    } else if (what < 54) {
        DockTwo();
    } else if (what < 57) {
        TransferThenTrouble();
    } else if (what < 61) {
        UndockOne();
    } else if (what < 64) {
        DeleteShip();
    } else if (what < 67) {
        AddShip();
    } else if (what < 70) {
        SaveAndLoad(true);
    } else if (what < 72) {
        SaveAndLoad(false);
    } else if (what < 76) {
        // Nobody moves when a fault is set, so there is no check here; its effect shows in later
        // actions that read or write the records.
        FileFault f = static_cast<FileFault>(Pick(0, static_cast<int>(FileFault::Last)));
        g_fault = f;
        Log(std::string("file faults: ") + FaultName(f));
    } else if (what < 78) {
        Log("remove the transfer record");
        root_.Remove("Config/UMmutmpT.cfg");
    } else if (what < 80) {
        SpoilTransferRecord();
    } else if (what < 82) {
        dt_ = STEP_LENGTHS[Pick(0, 3)];
        world_->SetStepLength(dt_);
        Log("dt " + std::to_string(dt_));
    } else {
        int n = Pick(1, 12);
        Log("step " + std::to_string(n));
        Step(n);
    }
}

std::string Sequence::Run(int actions) {
    // The hook is in place before the first scenario loads but has no fault to apply until Act
    // draws one.
    hostfile::SetFaultHook(Fault, nullptr);
    g_fault = FileFault::None;
    Build();
    for (int i = 0; i < actions && !Failed(); ++i) Act();
    // And time for whatever is under way to end: a transfer still waiting
    // then must be waiting for a seat on a ship that is there.
    if (!Failed()) {
        // Logged first because Step names log_.back() in its checks. Thirty steps last from 1.5 s
        // at the shortest step length to 9 s at the longest, and a fault still in force stays so.
        Log("step 30");
        Step(30);
        CheckNothingStranded();
    }
    return failure_;
}

}  // namespace

void PrepareRoot(const testsupport::TempRoot& root) {
    // Must be written before a sequence runs, or the held ships' class is missing. Its single
    // docking port lies 3 ahead of the centre and faces forward, and is the port 0 that DockTwo
    // uses.
    root.Write("Config/Vessels/Ship.cfg",
               "ClassName = Ship\nSize = 5\nMass = 1000\n"
               "BEGIN_DOCKLIST\n0 0 3  0 0 1  0 1 0\nEND_DOCKLIST\n");
}

std::string RunSequence(const testsupport::TempRoot& root, uint64_t seed, int actions, Moves* moves) {
    // moves may be null when nobody wants the counts; otherwise they are added to what it already
    // holds, so several runs can share one table. The result is complete before the destructor
    // tears the world down.
    Sequence sequence(root, seed, moves);
    return sequence.Run(actions);
}

}  // namespace conservation
