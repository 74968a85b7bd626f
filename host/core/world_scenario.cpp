// Loading a world from a scenario file and saving it to one: the file's
// text is read and written in files/, the vessels read and write their own
// blocks through scenario handles.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unordered_set>

#include "hostfile.h"
#include "scenario_file.h"
#include "standard_state.h"
#include "text.h"
#include "value_text.h"
#include "world.h"

namespace host {

namespace {

using text::Lower;
using text::Same;
using text::Trim;
using text::TrimLeft;
using text::Words;

std::string Mebibytes(size_t bytes) { return fmt::Num(static_cast<double>(bytes) / (1 << 20)) + " MiB"; }

// What the host's own reader takes; any other line is the vessel's business.
const char* const kStandardKeys[] = {"STATUS",  "POS",     "VEL",      "AVEL",    "RMAT",
                                     "PRPMASS", "THLEVEL", "DOCKINFO", "ATTACHED"};

std::string KeyOf(const std::string& line) {
    std::vector<std::string> w = Words(line);
    return w.empty() ? std::string() : Lower(w[0]);
}

// The block's lines that only the vessel can have read: those with a key the
// host's reader does not know, and those the vessel never asked for.
std::vector<size_t> LinesLeftToVessel(const ScenarioStream& s) {
    std::vector<size_t> left;
    for (size_t i = 0; i < s.lines.size(); ++i) {
        const std::string key = KeyOf(s.lines[i]);
        if (key.empty()) continue;
        bool standard = false;
        for (const char* k : kStandardKeys) standard = standard || Same(key, k);
        if (!standard || i >= s.next) left.push_back(i);
    }
    return left;
}

// Of those lines, the ones the vessel's save does not carry. A module reads
// a line in its own way and writes it back in its own form, so a line counts
// as carried when the save holds it as written, or else holds a line of the
// same key that no other line of the block accounts for.
std::vector<size_t> LinesNotSaved(const std::vector<std::string>& lines, const std::vector<size_t>& left,
                                  const std::vector<std::string>& saved) {
    std::vector<bool> used(saved.size(), false), carried(left.size(), false);
    auto take = [&](size_t k, auto&& same) {
        for (size_t j = 0; j < saved.size(); ++j)
            if (!used[j] && same(Trim(saved[j]))) {
                carried[k] = used[j] = true;
                return;
            }
    };
    for (size_t k = 0; k < left.size(); ++k)
        take(k, [&](const std::string& line) { return line == Trim(lines[left[k]]); });
    for (size_t k = 0; k < left.size(); ++k)
        if (!carried[k])
            take(k, [&](const std::string& line) { return KeyOf(line) == KeyOf(lines[left[k]]); });
    std::vector<size_t> lost;
    for (size_t k = 0; k < left.size(); ++k)
        if (!carried[k]) lost.push_back(left[k]);
    return lost;
}

}  // namespace

bool World::LoadScenario(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& msg) {
        if (error) *error = msg;
        return false;
    };
    std::string text;
    std::string onDisk = OnDisk(path);
    std::error_code ec;
    if (std::filesystem::is_directory(onDisk, ec))
        return fail("cannot read scenario " + path + ": " + onDisk + " is a folder");
    errno = 0;
    // One byte past the most a scenario may hold tells a file that is too
    // large, or never ends (a device), without reading all of it.
    if (!hostfile::Load(path.c_str(), &text, kMaxScenarioBytes)) {
        // The system's reason, unless it is only that nothing is there.
        const int code = errno;
        std::string why = code != 0 && code != ENOENT ? std::string(": ") + std::strerror(code) : "";
        return fail("cannot read scenario " + path + " (looked in " + onDisk + ")" + why);
    }
    if (text.size() > kMaxScenarioBytes)
        return fail("cannot read scenario " + path + ": it is larger than " + Mebibytes(kMaxScenarioBytes) +
                    " (" + std::to_string(kMaxScenarioBytes) + " bytes), the most a scenario may hold");
    size_t zero = text.find('\0');
    if (zero != std::string::npos)
        return fail(path + " is not a scenario: it is not text (a zero byte at offset " +
                    std::to_string(zero) + ")");
    ScenarioFile scn;
    std::string why;
    if (!ParseScenario(path, text, &scn, &why)) return fail(why);
    if (!scn.hasShips) return fail(path + " is not a scenario: it has no BEGIN_SHIPS ... END_SHIPS block");
    std::unordered_set<std::string> names;
    for (const ShipBlock& b : scn.ships)
        if (!names.insert(Lower(b.name)).second)
            return fail(path + ":" + std::to_string(b.line) + ": a vessel named " + b.name +
                        " is listed twice");

    // A scenario starts a new session: nothing of the last one, module-wide
    // state of the modules included, reaches the new world.
    StartSession();
    scenarioDesc_ = scn.desc;
    simTime_ = scn.hasTime ? scn.time : 0.0;
    sysTime_ = simTime_;
    gravity_ = scn.gravity;
    ground_.present = scn.ground.present;
    ground_.height = scn.ground.height;
    Seed(scn.seed);

    auto rollback = [&](const std::string& msg) {
        DestroyAll();
        focus_ = nullptr;
        return fail(msg);
    };
    std::vector<std::pair<Vessel*, ParsedStatus>> loaded;
    if (loadProgress_) loadProgress_(0, scn.ships.size());
    for (const ShipBlock& b : scn.ships) {
        std::string where = path + ":" + std::to_string(b.line) + ": ";
        Vessel* v = Construct(b.name, b.cls, &why);
        if (v == nullptr) return rollback(where + "cannot create " + b.name + ": " + why);
        auto stream = std::make_unique<ScenarioStream>();
        stream->file = path;
        stream->lines = b.lines;
        stream->lineNumbers = b.lineNumbers;
        stream->vessel = b.name;
        stream->debugSeen.assign(debug_, strnlen(debug_, sizeof debug_));
        ScenarioStream* s = stream.get();
        HandleEntry* e = OpenStream(std::move(stream));
        LoadingStatus loading;
        loading.stream = s;
        liveStatus_.push_back(&loading);
        Invoke(v, "clbkLoadStateEx",
               [&](VESSEL2* o) { o->clbkLoadStateEx(HandleOf<FILEHANDLE>(e), &loading); });
        NoteDebugChange(*s);
        const std::vector<size_t> leftToVessel = LinesLeftToVessel(*s);
        liveStatus_.erase(std::remove(liveStatus_.begin(), liveStatus_.end(), &loading), liveStatus_.end());
        CloseStream(e);
        const ParsedStatus& ps = loading.parsed;
        if (!ps.error.empty())
            return rollback(path + ":" + std::to_string(ps.errorLine) + ": " + b.name + ": " + ps.error);
        ApplyParsedStatus(*this, v, ps);
        // A line the vessel neither read nor saves again is gone at the next
        // save: the user hears of it now.
        if (!leftToVessel.empty())
            for (size_t i : LinesNotSaved(b.lines, leftToVessel, StateLines(v, false)))
                warnings_.push_back(path + ":" + std::to_string(b.lineNumbers[i]) + ": " + b.name +
                                    ": line not read, it will not be saved: " + Trim(b.lines[i]));
        loaded.push_back({v, ps});
        if (loadProgress_) loadProgress_(loaded.size(), scn.ships.size());
    }

    // Docks and attachments join vessels that are all in place now. They
    // keep the places the file gave them unless those do not fit together.
    for (auto& [v, ps] : loaded) {
        for (const ParsedStatus::Link& l : ps.docks) {
            Vessel* other = Find(l.name);
            if (other == nullptr)
                return rollback(path + ": " + v->name + " is docked to unknown vessel " + l.name);
            if (l.own >= static_cast<int>(v->docks.size()) ||
                l.other >= static_cast<int>(other->docks.size()))
                return rollback(path + ": " + v->name + " names a docking port it does not have");
            if (v->docks[l.own].mate == other && v->docks[l.own].matePort == l.other) continue;
            DockRec& mine = v->docks[l.own];
            DockRec& theirs = other->docks[l.other];
            if (mine.mate != nullptr || theirs.mate != nullptr)
                return rollback(path + ": " + v->name + " docking port " + std::to_string(l.own) +
                                " is used twice");
            std::vector<Vessel*> joined = Assembly(v);
            if (std::find(joined.begin(), joined.end(), other) != joined.end())
                return rollback(path + ": " + v->name + " and " + other->name + " are joined twice");
            VECTOR3 pa = v->pos + mul(v->rot, mine.pos);
            VECTOR3 pb = other->pos + mul(other->rot, theirs.pos);
            if (dist(pa, pb) > 1e-6) {
                if (!Dock(v, l.own, other, l.other, &why)) return rollback(path + ": " + why);
                continue;
            }
            mine.mate = other;
            mine.matePort = l.other;
            theirs.mate = v;
            theirs.matePort = l.own;
            NoteLinks(v);
            NoteLinks(other);
        }
        if (ps.hasParent) {
            Vessel* parent = Find(ps.parent.name);
            if (parent == nullptr)
                return rollback(path + ": " + v->name + " is attached to unknown vessel " + ps.parent.name);
            if (ps.parent.own >= static_cast<int>(v->attachments.size()) ||
                ps.parent.other >= static_cast<int>(parent->attachments.size()))
                return rollback(path + ": " + v->name + " names an attachment point that does not exist");
            AttachRec& cp = v->attachments[ps.parent.own];
            AttachRec& pp = parent->attachments[ps.parent.other];
            VECTOR3 fitPos;
            MATRIX3 fitRot;
            AttachedPlace(parent, pp, cp, &fitPos, &fitRot);
            bool fits = dist(fitPos, v->pos) <= 1e-6;
            if (!Attach(parent, &pp, v, &cp, !fits))
                return rollback(path + ": " + v->name + " cannot hang on " + parent->name);
        }
    }
    StandLanded();
    for (auto& entry : loaded)
        if (entry.first->object != nullptr)
            Invoke(entry.first, "clbkPostCreation", [](VESSEL2* o) { o->clbkPostCreation(); });
    Vessel* focus = scn.focus.empty() ? nullptr : Find(scn.focus);
    if (focus == nullptr && !vessels_.empty()) focus = vessels_.front();
    if (focus != nullptr) SetFocus(focus);
    FlushDeletions();
    // The file holds the numbers' state as its world stood when saved, with
    // its vessels long set up; setting them up again here drew on, so the
    // numbers go on from the file's state only now.
    Seed(scn.seed);
    // Gravity comes from the scenario alone: a ground without it carries no
    // weight, so no friction holds what stands on it.
    if (ground_.present && gravity_.x == 0 && gravity_.y == 0 && gravity_.z == 0)
        warnings_.push_back(path + ":" + std::to_string(scn.ground.line) +
                            ": Ground without Gravity: nothing weighs on it, so friction holds nothing and a "
                            "landed vessel slides on at its speed; give the scenario a Gravity line");
    return true;
}

std::vector<std::string> World::StateLines(Vessel* v, bool traced) {
    auto stream = std::make_unique<ScenarioStream>();
    ScenarioStream* s = stream.get();
    HandleEntry* e = OpenStream(std::move(stream));
    if (!traced) BeginQuiet();
    Invoke(v, "clbkSaveState", [&](VESSEL2* o) { o->clbkSaveState(HandleOf<FILEHANDLE>(e)); });
    if (!traced) EndQuiet();
    std::vector<std::string> lines = std::move(s->written);
    CloseStream(e);
    return lines;
}

std::string World::StateBlock(Vessel* v, bool traced) {
    if (v == nullptr || v->object == nullptr) return std::string();
    std::string out = v->name + ":" + v->className + "\n";
    for (const std::string& line : StateLines(v, traced)) out += line + "\n";
    out += "END\n";
    return out;
}

bool World::SaveScenario(const std::string& path, std::string* error) {
    ScenarioFile scn;
    scn.desc = scenarioDesc_;
    scn.hasTime = true;
    scn.time = simTime_;
    // The numbers go on from where they are, as if there had been no save.
    scn.seed = rng_;
    scn.gravity = gravity_;
    scn.ground.present = ground_.present;
    scn.ground.height = ground_.height;
    if (focus_ != nullptr) scn.focus = focus_->name;
    std::vector<Vessel*> all = vessels_;
    for (Vessel* v : all) {
        if (v->object == nullptr) continue;
        ShipBlock ship;
        ship.name = v->name;
        ship.cls = v->className;
        // Written as the vessel wrote them, indent included.
        for (std::string& line : StateLines(v)) ship.lines.push_back(TrimLeft(line));
        scn.ships.push_back(std::move(ship));
    }
    std::string text = FormatScenario(scn);
    FlushDeletions();
    // A file that could not be loaded again is no save.
    if (text.size() > kMaxScenarioBytes) {
        if (error)
            *error = "cannot write " + path + ": the scenario would hold " + Mebibytes(text.size()) +
                     ", more than the " + Mebibytes(kMaxScenarioBytes) + " a scenario may hold";
        return false;
    }
    return WriteWhole(path, text, error);
}

bool World::WriteWhole(const std::string& path, const std::string& text, std::string* error) {
    return hostfile::Save(path.c_str(), text.data(), text.size(), error) == 0;
}

}  // namespace host
