// Scenario files in the simulator's block format, the host's standard vessel
// lines, and the scenario handles through which vessels read and write them.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <unordered_set>

#include "hostfile.h"
#include "mathutil.h"
#include "run_guard.h"
#include "scenario_file.h"
#include "standard_lines.h"
#include "text.h"
#include "tracefmt.h"

namespace host {

namespace {

using text::Lower;
using text::Number;
using text::Same;
using text::Trim;
using text::TrimLeft;
using text::TrimView;
using text::Words;

// Nine characters at most keep the value inside an int. The end check refuses trailing text, so
// "12" and "-12" pass while "12a" does not; callers that need an index test the sign themselves.
bool Integer(const std::string& word, int* out) {
    if (word.empty() || word.size() > 9) return false;
    char* end = nullptr;
    long v = std::strtol(word.c_str(), &end, 10);
    if (end != word.c_str() + word.size()) return false;
    *out = static_cast<int>(v);
    return true;
}

// Digits are checked by hand because strtoull accepts "-1" and wraps it to a huge number. Twenty
// digits is the length of the largest 64-bit value; a larger number of that length, such as
// 99999999999999999999, is caught by ERANGE.
bool Unsigned(const std::string& word, uint64_t* out) {
    if (word.empty() || word.size() > 20) return false;
    for (char c : word)
        if (c < '0' || c > '9') return false;
    errno = 0;
    unsigned long long v = std::strtoull(word.c_str(), nullptr, 10);
    if (errno == ERANGE) return false;
    *out = static_cast<uint64_t>(v);
    return true;
}

// Wants exactly n numbers after the first words, so a surplus word fails as a missing one does. On
// failure out may be partly filled, and callers must not use it.
bool Numbers(const std::vector<std::string>& words, size_t first, double* out, size_t n) {
    if (words.size() != first + n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!Number(words[first + i], &out[i])) return false;
    return true;
}

// "i:value" pairs.
bool IndexedValues(const std::vector<std::string>& words, std::vector<std::pair<int, double>>* out) {
    // Starts at 1 to pass over the key. Pairs before a bad one remain in out, which does no harm
    // as long as the caller treats false as an error.
    for (size_t i = 1; i < words.size(); ++i) {
        // "0:250.5" splits into index 0 and value 250.5. The index is known to be non-negative
        // afterwards, so ApplyParsedStatus tests only its upper end.
        size_t colon = words[i].find(':');
        int index;
        double value;
        if (colon == std::string::npos || !Integer(words[i].substr(0, colon), &index) || index < 0 ||
            !Number(words[i].substr(colon + 1), &value))
            return false;
        out->push_back({index, value});
    }
    return true;
}

// "i:j,Name" links.
bool Links(const std::vector<std::string>& words, std::vector<ParsedStatus::Link>* out) {
    // "1:0,Station" reads as own 1, other 0 and name Station: this vessel's port or point first,
    // then the one on the named vessel.
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& w = words[i];
        // The first comma ends the numbers, so further commas or colons belong to the name. The
        // order test matters because the length passed to substr would wrap if the comma came
        // before the colon.
        size_t colon = w.find(':'), comma = w.find(',');
        ParsedStatus::Link link;
        if (colon == std::string::npos || comma == std::string::npos || comma < colon ||
            !Integer(w.substr(0, colon), &link.own) ||
            !Integer(w.substr(colon + 1, comma - colon - 1), &link.other) || link.own < 0 || link.other < 0 ||
            comma + 1 >= w.size())
            return false;
        link.name = w.substr(comma + 1);
        out->push_back(link);
    }
    return true;
}

// Compares m times its transpose with the identity, entry by entry. The margin of 1e-6 allows for
// rounding in the text; a matrix scaled by 1.001 fails, as its diagonal comes to about 1.002.
bool IsRotation(const MATRIX3& m) {
    MATRIX3 p = mul(m, Transpose(m));
    const double* a = &p.m11;
    const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        if (std::fabs(a[i] - id[i]) > 1e-6) return false;
    return true;
}

// Puts the space in front of each part, so the result can follow a key directly: "PRPMASS" and two
// parts make "PRPMASS 0:5 1:3".
std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) out += " " + p;
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Standard lines
// ---------------------------------------------------------------------------

void WriteStandardLines(World& world, const Vessel& v, ScenarioStream& out) {
    // The keys and number order written below must stay in step with ParseStandardLine, which
    // reads them back, and with kStandardKeys, which decides whose line it is.
    auto n = [](double d) { return fmt::Num(d); };
    auto vec = [&](const VECTOR3& x) { return n(x.x) + " " + n(x.y) + " " + n(x.z); };
    out.written.push_back(std::string("  STATUS ") + (v.status == 1 ? "Landed" : "Free"));
    out.written.push_back("  POS " + vec(v.pos));
    out.written.push_back("  VEL " + vec(v.vel));
    const MATRIX3& r = v.rot;
    // Written row by row, the order in which ParseStandardLine hands the nine numbers to _M.
    out.written.push_back("  RMAT " + vec(_V(r.m11, r.m12, r.m13)) + " " + vec(_V(r.m21, r.m22, r.m23)) +
                          " " + vec(_V(r.m31, r.m32, r.m33)));
    out.written.push_back("  AVEL " + vec(v.angVel));
    // Empty tanks are written as well: a tank left out would keep the mass the vessel was built
    // with when the scenario is loaded.
    if (!v.propellants.empty()) {
        std::vector<std::string> parts;
        for (size_t i = 0; i < v.propellants.size(); ++i)
            parts.push_back(std::to_string(i) + ":" + n(v.propellants[i].mass));
        out.written.push_back("  PRPMASS" + Join(parts));
    }
    // Only burning thrusters are listed, under their own index: with levels 0, 0.5 and 0 the line
    // holds just "1:0.5".
    std::vector<std::string> levels;
    for (size_t i = 0; i < v.thrusters.size(); ++i)
        if (v.thrusters[i].level > 0) levels.push_back(std::to_string(i) + ":" + n(v.thrusters[i].level));
    if (!levels.empty()) out.written.push_back("  THLEVEL" + Join(levels));
    // Each of the two docked vessels writes the link from its own side, and LoadScenario passes
    // over the second telling.
    std::vector<std::string> docks;
    for (size_t i = 0; i < v.docks.size(); ++i)
        if (v.docks[i].mate != nullptr)
            docks.push_back(std::to_string(i) + ":" + std::to_string(v.docks[i].matePort) + "," +
                            v.docks[i].mate->name);
    if (!docks.empty()) out.written.push_back("  DOCKINFO" + Join(docks));
    for (size_t i = 0; i < v.attachments.size(); ++i) {
        const AttachRec& a = v.attachments[i];
        // The child alone writes an attachment, so each pair appears once in the file.
        if (!a.holdsParent || a.other == nullptr) continue;
        int far = -1;
        // The link holds a handle, which means nothing in a later session, so the file gets the
        // point's index in the parent's list instead.
        for (size_t j = 0; j < a.other->attachments.size(); ++j)
            if (a.other->attachments[j].handle == a.otherPoint) far = static_cast<int>(j);
        out.written.push_back("  ATTACHED " + std::to_string(i) + ":" + std::to_string(far) + "," +
                              a.other->name);
    }
    (void)world;
}

// Reads one line into st without touching the vessel. A key it does not know is passed over
// without an error, since modules may hand on lines of their own. A repeated POS or STATUS
// replaces the earlier one, while PRPMASS, THLEVEL and DOCKINFO entries add up.
void ParseStandardLine(const char* line, ParsedStatus& st) {
    if (line == nullptr) return;
    std::vector<std::string> w = Words(line);
    if (w.empty()) return;
    const std::string& key = w[0];
    std::string problem;
    double d[9];
    if (Same(key, "STATUS")) {
        if (w.size() == 2 && Same(w[1], "Free")) {
            st.hasStatus = true;
            st.status = 0;
        } else if (w.size() == 2 && Same(w[1], "Landed")) {
            st.hasStatus = true;
            st.status = 1;
        } else {
            problem = "STATUS must be Free or Landed";
        }
    } else if (Same(key, "POS") || Same(key, "VEL") || Same(key, "AVEL")) {
        // Three keys share one form and differ in the limit alone, so the bound is picked first
        // and the same checks serve them all.
        double bound = Same(key, "POS") ? kMaxDistance : Same(key, "VEL") ? kMaxSpeed : kMaxTurnRate;
        if (!Numbers(w, 1, d, 3)) {
            problem = key + " needs three numbers";
        } else if (!WithinBounds(_V(d[0], d[1], d[2]), bound)) {
            problem = key + " values lie from -" + fmt::Num(bound) + " to " + fmt::Num(bound);
        } else if (Same(key, "POS")) {
            st.hasPos = true;
            st.pos = _V(d[0], d[1], d[2]);
        } else if (Same(key, "VEL")) {
            st.hasVel = true;
            st.vel = _V(d[0], d[1], d[2]);
        } else {
            st.hasAngVel = true;
            st.angVel = _V(d[0], d[1], d[2]);
        }
    } else if (Same(key, "RMAT")) {
        MATRIX3 m;
        if (!Numbers(w, 1, d, 9)) {
            // The comma operator fills m before IsRotation looks at it, and only once all nine
            // numbers have been read.
            problem = "RMAT needs nine numbers";
        } else if (m = _M(d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8]), !IsRotation(m)) {
            problem = "RMAT is not a rotation";
        } else {
            st.hasRot = true;
            st.rot = m;
        }
    } else if (Same(key, "PRPMASS")) {
        if (!IndexedValues(w, &st.propellant)) problem = "PRPMASS needs index:mass pairs";
    } else if (Same(key, "THLEVEL")) {
        if (!IndexedValues(w, &st.levels)) problem = "THLEVEL needs index:level pairs";
    } else if (Same(key, "DOCKINFO")) {
        if (!Links(w, &st.docks)) problem = "DOCKINFO needs port:port,Name entries";
    } else if (Same(key, "ATTACHED")) {
        std::vector<ParsedStatus::Link> links;
        // A vessel has at most one parent, so a second entry on the line is an error, unlike in
        // DOCKINFO.
        if (!Links(w, &links) || links.size() != 1) {
            problem = "ATTACHED needs one point:point,Name entry";
        } else {
            st.hasParent = true;
            st.parent = links[0];
        }
    }
    // The first problem is kept, with its line; later ones may merely follow from it.
    if (!problem.empty() && st.error.empty()) {
        st.error = problem;
        // next already points past the line just handed out, so the line at fault is the one
        // before: with next at 3 it is the third line, index 2. Without a stream the error carries
        // no line of its own.
        if (st.stream != nullptr && st.stream->next > 0 && st.stream->next <= st.stream->lineNumbers.size())
            st.errorLine = st.stream->lineNumbers[st.stream->next - 1];
    }
}

// Carries out what ParseStandardLine collected, except for docks and the parent: those need the
// other vessels, and LoadScenario joins them later.
void ApplyParsedStatus(World& world, Vessel* v, const ParsedStatus& st) {
    if (st.hasStatus) v->status = st.status;
    // Entries for tanks the vessel does not have are ignored, and masses are held between zero and
    // the tank's maxMass: 500 for a tank of 300 becomes 300.
    for (const auto& p : st.propellant)
        if (p.first < static_cast<int>(v->propellants.size()))
            v->propellants[p.first].mass =
                std::fmax(0.0, std::fmin(p.second, v->propellants[p.first].maxMass));
    for (const auto& l : st.levels)
        if (l.first < static_cast<int>(v->thrusters.size()))
            v->thrusters[l.first].level = std::fmax(0.0, std::fmin(1.0, l.second));
    // Values the file did not give are filled from the vessel's present state. One call sets them
    // together, so anything joined to v follows once.
    world.Reposition(v, st.hasPos ? st.pos : v->pos, st.hasRot ? st.rot : v->rot, st.hasVel ? st.vel : v->vel,
                     st.hasAngVel ? st.angVel : v->angVel);
}

// ---------------------------------------------------------------------------
// Scenario handles
// ---------------------------------------------------------------------------

ScenarioStream* World::Stream(FILEHANDLE scn) const {
    // Two tests are needed: the handle must be a live one of kind File, and a stream must be open
    // under it.
    HandleEntry* e = CheckHandle(scn, HandleKind::File);
    if (e == nullptr) return nullptr;
    auto it = streams_.find(e);
    return it == streams_.end() ? nullptr : it->second.get();
}

// Compares addresses and returns its own pointer, so a status pointer kept past its callback is
// never read through; it simply matches nothing.
ParsedStatus* World::Status(void* status) const {
    for (ParsedStatus* p : liveStatus_)
        if (p == status) return p;
    return nullptr;
}

// Takes a retired handle entry before asking for a new one, so repeated saves and loads do not
// make the handle table grow. The map owns the stream until CloseStream.
HandleEntry* World::OpenStream(std::unique_ptr<ScenarioStream> stream) {
    HandleEntry* e;
    if (freeStreamHandles_.empty()) {
        e = NewHandle(HandleKind::File, 0, "scn");
    } else {
        e = freeStreamHandles_.back();
        freeStreamHandles_.pop_back();
        e->alive = true;
    }
    streams_[e] = std::move(stream);
    return e;
}

void World::CloseStream(HandleEntry* e) {
    // Erasing doubles as the test for an open stream. A second close stops here; otherwise the
    // entry would enter the free list twice and two streams would later share it.
    if (e == nullptr || streams_.erase(e) == 0) return;
    // A scenario handle means something only during the callback it was
    // given to, so its entry can serve the next stream.
    e->alive = false;
    freeStreamHandles_.push_back(e);
}

// Lets a caller feed lines to a vessel without a file. Line numbers count from 1, and the caller
// closes the handle with CloseScenarioBuffer.
FILEHANDLE World::OpenScenarioBuffer(const std::vector<std::string>& toRead) {
    auto stream = std::make_unique<ScenarioStream>();
    stream->file = "buffer";
    for (size_t i = 0; i < toRead.size(); ++i) {
        stream->lines.push_back(TrimLeft(toRead[i]));
        stream->lineNumbers.push_back(static_cast<int>(i + 1));
    }
    return reinterpret_cast<FILEHANDLE>(OpenStream(std::move(stream)));
}

// Returns a copy, which outlives the stream; a handle with no open stream gives an empty list.
std::vector<std::string> World::ScenarioBufferLines(FILEHANDLE scn) const {
    ScenarioStream* s = Stream(scn);
    return s ? s->written : std::vector<std::string>();
}

void World::CloseScenarioBuffer(FILEHANDLE scn) {
    HandleEntry* e = CheckHandle(scn, HandleKind::File);
    // cfgHandle_ is not a buffer to be closed by a caller, so it is left alone here.
    if (e == nullptr || e == cfgHandle_) return;
    CloseStream(e);
}

std::string World::OnDisk(const std::string& path) const {
    // Joining with an absolute path drops root_, as the filesystem library defines it. The
    // normalising works on the text alone and does not need the file to exist.
    return (std::filesystem::path(root_) / hostfile::Resolve(path.c_str())).lexically_normal().string();
}

std::vector<std::string> World::TakeWarnings() {
    std::vector<std::string> out;
    // The swap leaves warnings_ empty, so each warning is handed out once.
    out.swap(warnings_);
    return out;
}

// Turns new text in debug_ into a warning placed at the line last read, which is how a module's
// complaint during loading reaches the user.
void World::NoteDebugChange(ScenarioStream& s) {
    // Only LoadScenario names a vessel on its stream; buffers and saves leave it empty and raise
    // no warnings here.
    if (s.vessel.empty()) return;
    // The length is bounded by the array, in case a module filled it without a closing zero.
    std::string now(debug_, strnlen(debug_, sizeof debug_));
    if (now == s.debugSeen) return;
    // Recorded even when the text was cleared, so the same message set again afterwards counts as
    // new.
    s.debugSeen = now;
    if (now.empty()) return;
    // Falls to 0 when no line has been read yet.
    int line = s.next > 0 && s.next <= s.lineNumbers.size() ? s.lineNumbers[s.next - 1] : 0;
    warnings_.push_back(s.file + ":" + std::to_string(line) + ": " + s.vessel + ": " + now);
}

// ---------------------------------------------------------------------------
// Scenario files
// ---------------------------------------------------------------------------

namespace {

// The file's bytes, up to one past the most a scenario may hold: a larger
// file, or one that never ends (a device), is known as such without
// reading it all.
bool ReadWhole(const std::string& path, std::string* text) {
    // Opened in binary, so the bytes counted against the limit are those in the file.
    hostfile::File* f = hostfile::Open(path.c_str(), "rb");
    if (f == nullptr) return false;
    char buf[65536];
    size_t n;
    // The request shrinks near the limit so that text ends at most one byte over it; that extra
    // byte is how LoadScenario tells too large from exactly full.
    while (text->size() <= kMaxScenarioBytes &&
           (n = hostfile::Read(f, buf, std::min(sizeof buf, kMaxScenarioBytes + 1 - text->size()))) > 0)
        text->append(buf, n);
    hostfile::Close(f);
    return true;
}

// 1572864 bytes read as 1.5 MiB; the cast comes before the division to keep the fraction.
std::string Mebibytes(size_t bytes) { return fmt::Num(static_cast<double>(bytes) / (1 << 20)) + " MiB"; }

}  // namespace

// Splits the text into lines, then walks them block by block with a single index i. On failure
// error names file and line, and out may be half filled, so the caller drops it.
bool ParseScenario(const std::string& file, const std::string& text, ScenarioFile* out, std::string* error) {
    // Views into the text: a scenario has many lines and most are only looked at.
    std::vector<std::string_view> lines;
    const std::string_view all(text);
    size_t start = 0;
    // The test includes the end itself, so text ending in a newline yields one last empty line,
    // and empty text yields one line rather than none.
    while (start <= all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        std::string_view line = all.substr(start, end - start);
        // Every line end a save writes is one newline; a carriage return
        // before it, or several, is the editor's, not the line's.
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    // Takes an index from 0 and reports it from 1, as editors count.
    auto fail = [&](size_t index, const std::string& msg) {
        *error = file + ":" + std::to_string(index + 1) + ": " + msg;
        return false;
    };
    size_t i = 0;
    // Hands each line of a block to a callback and leaves i on the end word, so the outer loop's
    // step moves past it. from is taken by value because callers pass i, which the loop
    // overwrites.
    auto until = [&](std::string_view endWord, size_t from, auto&& each) -> bool {
        for (i = from + 1; i < lines.size(); ++i) {
            std::string_view t = TrimView(lines[i]);
            if (Same(t, endWord)) return true;
            // A callback that returns false has already set the error through fail.
            if (!each(i, t)) return false;
        }
        return fail(from, "block without " + std::string(endWord));
    };
    auto skip = [](size_t, std::string_view) { return true; };
    for (i = 0; i < lines.size(); ++i) {
        std::string_view t = TrimView(lines[i]);
        if (t.empty() || t[0] == ';') continue;
        // The contents are skipped here, so a description that mentions BEGIN_SHIPS is not taken
        // for the block itself; its text is collected in a pass at the end.
        if (Same(t, "BEGIN_DESC")) {
            if (!until("END_DESC", i, skip)) return false;
            continue;
        }
        if (Same(t, "BEGIN_ENVIRONMENT")) {
            // Blank lines and unknown words are passed over, so settings meant for other programs
            // do not stop the load. A repeated setting replaces the earlier one.
            bool ok = until("END_ENVIRONMENT", i, [&](size_t k, std::string_view line) {
                std::vector<std::string> ew = Words(std::string(line));
                double d[3];
                if (ew.empty()) return true;
                if (Same(ew[0], "Time")) {
                    if (!Numbers(ew, 1, d, 1) || d[0] < 0) return fail(k, "Time needs one number");
                    out->hasTime = true;
                    out->time = d[0];
                } else if (Same(ew[0], "Seed")) {
                    if (ew.size() != 2 || !Unsigned(ew[1], &out->seed))
                        return fail(k, "Seed needs one whole number from 0 to 18446744073709551615");
                } else if (Same(ew[0], "Ground")) {
                    if (!Numbers(ew, 1, d, 1)) return fail(k, "Ground needs one number, its height");
                    // A vessel stands on it, so it lies where a vessel may be.
                    if (std::fabs(d[0]) > kMaxDistance)
                        return fail(k, "Ground lies from -" + fmt::Num(kMaxDistance) + " to " +
                                           fmt::Num(kMaxDistance));
                    out->ground.present = true;
                    out->ground.height = d[0];
                } else if (Same(ew[0], "Gravity")) {
                    if (!Numbers(ew, 1, d, 3)) return fail(k, "Gravity needs three numbers");
                    out->gravity = _V(d[0], d[1], d[2]);
                }
                return true;
            });
            if (!ok) return false;
            continue;
        }
        if (Same(t, "BEGIN_FOCUS")) {
            bool ok = until("END_FOCUS", i, [&](size_t, std::string_view line) {
                std::vector<std::string> fw = Words(std::string(line));
                if (fw.size() >= 2 && Same(fw[0], "Ship")) out->focus = fw[1];
                return true;
            });
            if (!ok) return false;
            continue;
        }
        if (Same(t, "BEGIN_SHIPS")) {
            out->hasShips = true;
            // This block has a loop of its own instead of until, because vessel blocks with their
            // own END lie inside it.
            size_t begin = i;
            // Points into out->ships, whose growth could move its elements. A vessel is added only
            // while open is null and the pointer is taken anew after that, so it does not dangle.
            ShipBlock* open = nullptr;
            bool closed = false;
            for (i = begin + 1; i < lines.size(); ++i) {
                std::string_view s = TrimView(lines[i]);
                if (open == nullptr) {
                    if (s.empty() || s[0] == ';') continue;
                    if (Same(s, "END_SHIPS")) {
                        closed = true;
                        break;
                    }
                    // The first colon divides name from class: "Alpha:Tug" gives Alpha and Tug,
                    // and any later colon stays with the class.
                    size_t colon = s.find(':');
                    if (colon == std::string_view::npos || TrimView(s.substr(colon + 1)).empty())
                        return fail(i, "vessel line without a class: '" + std::string(s) + "'");
                    std::string_view name = TrimView(s.substr(0, colon));
                    if (name.empty()) return fail(i, "vessel line without a name");
                    out->ships.push_back(ShipBlock{std::string(name),
                                                   std::string(TrimView(s.substr(colon + 1))),
                                                   static_cast<int>(i + 1),
                                                   {},
                                                   {}});
                    open = &out->ships.back();
                    continue;
                }
                if (Same(s, "END")) {
                    open = nullptr;
                    continue;
                }
                // Caught here so the message names the vessel; the end word would otherwise be
                // stored as one of its lines.
                if (Same(s, "END_SHIPS")) return fail(i, "vessel block '" + open->name + "' has no END");
                // Blank lines are dropped, which is why each kept line carries its own number:
                // positions in the block no longer match the file.
                if (s.empty()) continue;
                // From the first word to the end, trailing blanks included.
                open->lines.emplace_back(lines[i].substr(static_cast<size_t>(s.data() - lines[i].data())));
                open->lineNumbers.push_back(static_cast<int>(i + 1));
            }
            // The file ended inside a vessel. Its header is reported, as that is where the missing
            // END belongs; line counts from 1 and fail adds 1, hence the subtraction.
            if (open != nullptr)
                return fail(static_cast<size_t>(open->line - 1),
                            "vessel block '" + open->name + "' has no END");
            if (!closed) return fail(begin, "BEGIN_SHIPS without END_SHIPS");
            continue;
        }
        // The first word: another block, whose end is its name's.
        std::string_view first = t.substr(0, std::find_if(t.begin(), t.end(), text::Blank) - t.begin());
        // An unknown block is skipped whole, so nothing in it can pass for a block this parser
        // knows. "BEGIN_X more words" is closed by "END_X".
        if (first.substr(0, 6) == "BEGIN_") {
            std::string endWord = "END_" + std::string(first.substr(6));
            if (!until(endWord, i, skip)) return false;
            continue;
        }
        // Anything else at the top level belongs to parts of the simulator
        // that this host does not have.
    }
    // The description is kept as written, for the next save.
    for (size_t k = 0; k < lines.size(); ++k) {
        // Only the first description is kept. Its lines go in untrimmed, each with a newline, and
        // FormatScenario counts on that newline before it adds END_DESC.
        if (!Same(TrimView(lines[k]), "BEGIN_DESC")) continue;
        for (size_t m = k + 1; m < lines.size() && !Same(TrimView(lines[m]), "END_DESC"); ++m)
            out->desc.append(lines[m]).append("\n");
        break;
    }
    return true;
}

// The counterpart of ParseScenario: what it writes must parse back to the same values, so a new
// setting has to be added in both.
std::string FormatScenario(const ScenarioFile& scn) {
    std::string text = "BEGIN_DESC\n" + scn.desc + "END_DESC\n\n";
    text += "BEGIN_ENVIRONMENT\n";
    if (scn.hasTime) text += "  Time " + fmt::Num(scn.time) + "\n";
    text += "  Seed " + std::to_string(scn.seed) + "\n";
    const VECTOR3& g = scn.gravity;
    // Gravity is written only when some component is not zero, so weightless scenarios have no
    // such line.
    if (g.x != 0 || g.y != 0 || g.z != 0)
        text += "  Gravity " + fmt::Num(g.x) + " " + fmt::Num(g.y) + " " + fmt::Num(g.z) + "\n";
    if (scn.ground.present) text += "  Ground " + fmt::Num(scn.ground.height) + "\n";
    text += "END_ENVIRONMENT\n\n";
    if (!scn.focus.empty()) text += "BEGIN_FOCUS\n  Ship " + scn.focus + "\nEND_FOCUS\n\n";
    text += "BEGIN_SHIPS\n";
    for (const ShipBlock& ship : scn.ships) {
        text += ship.name + ":" + ship.cls + "\n";
        // The indent is added here and removed by the parser, so loading and saving repeatedly
        // does not push lines to the right.
        for (const std::string& line : ship.lines) text += "  " + line + "\n";
        text += "END\n";
    }
    text += "END_SHIPS\n";
    return text;
}

// ---------------------------------------------------------------------------
// Lines a vessel does not read
// ---------------------------------------------------------------------------

namespace {

// What the host's own reader takes; any other line is the vessel's business.
const char* const kStandardKeys[] = {"STATUS",  "POS",     "VEL",      "AVEL",    "RMAT",
                                     "PRPMASS", "THLEVEL", "DOCKINFO", "ATTACHED"};

// Lower case makes keys comparable with ==; a blank line has an empty key.
std::string KeyOf(const std::string& line) {
    std::vector<std::string> w = Words(line);
    return w.empty() ? std::string() : Lower(w[0]);
}

// The block's lines that only the vessel can have read: those with a key the
// host's reader does not know, and those the vessel never asked for.
std::vector<size_t> LinesLeftToVessel(const ScenarioStream& s) {
    // Returns indices rather than text, so LoadScenario can find both the line and its number.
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
    // used lets each saved line account for one line of the block, so two lines with the same key
    // need two in the save.
    std::vector<bool> used(saved.size(), false), carried(left.size(), false);
    auto take = [&](size_t k, auto&& same) {
        for (size_t j = 0; j < saved.size(); ++j)
            if (!used[j] && same(Trim(saved[j]))) {
                carried[k] = used[j] = true;
                return;
            }
    };
    // Exact matches are settled for all lines before keys are compared. With "MODE 1" and "MODE 2"
    // in the block and only "MODE 2" saved, the second line claims it and "MODE 1" is reported; in
    // one pass "MODE 1" would take it by key.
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

// Works in stages: read and check the text, start a session, build each vessel and let it read its
// lines, join them, then tell them all is ready. Failures before StartSession leave the present
// world as it was; later ones empty it through rollback.
bool World::LoadScenario(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& msg) {
        if (error) *error = msg;
        return false;
    };
    std::string text;
    std::string onDisk = OnDisk(path);
    std::error_code ec;
    // Asked before reading, so that a folder is reported as such and not as an unreadable or empty
    // file.
    if (std::filesystem::is_directory(onDisk, ec))
        return fail("cannot read scenario " + path + ": " + onDisk + " is a folder");
    if (!ReadWhole(path, &text)) return fail("cannot read scenario " + path + " (looked in " + onDisk + ")");
    if (text.size() > kMaxScenarioBytes)
        return fail("cannot read scenario " + path + ": it is larger than " + Mebibytes(kMaxScenarioBytes) +
                    " (" + std::to_string(kMaxScenarioBytes) + " bytes), the most a scenario may hold");
    // Checked before parsing, so a binary file gets a plain message instead of a complaint about
    // some line.
    size_t zero = text.find('\0');
    if (zero != std::string::npos)
        return fail(path + " is not a scenario: it is not text (a zero byte at offset " +
                    std::to_string(zero) + ")");
    ScenarioFile scn;
    std::string why;
    if (!ParseScenario(path, text, &scn, &why)) return fail(why);
    if (!scn.hasShips) return fail(path + " is not a scenario: it has no BEGIN_SHIPS ... END_SHIPS block");
    // Names are compared in lower case, so "Alpha" and "ALPHA" clash. Links and focus refer to
    // vessels by name, which a twin would make ambiguous.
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
    // Both clocks start from the scenario's time, or from zero when the file gives none.
    sysTime_ = simTime_;
    gravity_ = scn.gravity;
    ground_ = scn.ground;
    Seed(scn.seed);

    // Clears away vessels built so far, then drops focus_, which could otherwise point at a
    // destroyed one. The message is a finished string by then and does not depend on them.
    auto rollback = [&](const std::string& msg) {
        DestroyAll();
        focus_ = nullptr;
        return fail(msg);
    };
    // Keeps each vessel's parsed state for the second pass, since a link may name a vessel that is
    // listed further down.
    std::vector<std::pair<Vessel*, ParsedStatus>> loaded;
    if (loadProgress_) loadProgress_(0, scn.ships.size());
    for (const ShipBlock& b : scn.ships) {
        std::string where = path + ":" + std::to_string(b.line) + ": ";
        Vessel* v = Construct(b.name, b.cls, &why);
        if (v == nullptr) return rollback(where + "cannot create " + b.name + ": " + why);
        auto stream = std::make_unique<ScenarioStream>();
        stream->file = path;
        // Copied, not moved: the block's lines are needed again below for the warnings.
        stream->lines = b.lines;
        stream->lineNumbers = b.lineNumbers;
        stream->vessel = b.name;
        // Starting from the present debug text means that only what changes while this vessel
        // loads becomes a warning.
        stream->debugSeen.assign(debug_, strnlen(debug_, sizeof debug_));
        // Remains valid after the move below, because the stream object itself stays put in
        // streams_ until CloseStream.
        ScenarioStream* s = stream.get();
        HandleEntry* e = OpenStream(std::move(stream));
        ParsedStatus ps;
        ps.stream = s;
        // Status accepts only registered addresses, so the module can use ps during the callback
        // and not after it is removed below.
        liveStatus_.push_back(&ps);
        Invoke(v, "clbkLoadStateEx",
               [&](VESSEL2* o) { o->clbkLoadStateEx(reinterpret_cast<FILEHANDLE>(e), &ps); });
        NoteDebugChange(*s);
        // Has to be worked out before CloseStream destroys the stream it reads.
        const std::vector<size_t> leftToVessel = LinesLeftToVessel(*s);
        liveStatus_.erase(std::remove(liveStatus_.begin(), liveStatus_.end(), &ps), liveStatus_.end());
        CloseStream(e);
        // The stream is gone, and ps is about to be copied into loaded; clearing the pointer keeps
        // a dangling one from going with it.
        ps.stream = nullptr;
        // Tested after the stream is closed and ps unregistered, so rollback leaves neither
        // behind.
        if (!ps.error.empty())
            return rollback(path + ":" + std::to_string(ps.errorLine) + ": " + b.name + ": " + ps.error);
        // The host applies the state after the callback returns, so it works on the tanks and
        // thrusters the vessel has by then.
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
        // Indices and names come from the file, so each is checked against the real vessels before
        // it is used.
        for (const ParsedStatus::Link& l : ps.docks) {
            Vessel* other = Find(l.name);
            if (other == nullptr)
                return rollback(path + ": " + v->name + " is docked to unknown vessel " + l.name);
            if (l.own >= static_cast<int>(v->docks.size()) ||
                l.other >= static_cast<int>(other->docks.size()))
                return rollback(path + ": " + v->name + " names a docking port it does not have");
            // The other vessel's DOCKINFO already made this link; without this test the second
            // telling would fail below as a port used twice.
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
            // Ports that already meet are linked directly below: the file's positions stay exact
            // and no dock event is sent. Otherwise Dock moves the other vessel to fit and sends
            // the events.
            if (dist(pa, pb) > 1e-6) {
                if (!Dock(v, l.own, other, l.other, &why)) return rollback(path + ": " + why);
                continue;
            }
            mine.mate = other;
            mine.matePort = l.other;
            theirs.mate = v;
            theirs.matePort = l.own;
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
            // A trial fit: works out where the child would stand without moving it. If that is
            // within 1e-6 of the file's position, Attach links the two as they are.
            AttachedPlace(parent, pp, cp, &fitPos, &fitRot);
            bool fits = dist(fitPos, v->pos) <= 1e-6;
            if (!Attach(parent, &pp, v, &cp, !fits))
                return rollback(path + ": " + v->name + " cannot hang on " + parent->name);
        }
    }
    StandLanded();
    // A separate loop, so that each module hears of the end of creation only when all vessels
    // stand in place and are joined.
    for (auto& entry : loaded)
        if (entry.first->object != nullptr)
            Invoke(entry.first, "clbkPostCreation", [](VESSEL2* o) { o->clbkPostCreation(); });
    Vessel* focus = scn.focus.empty() ? nullptr : Find(scn.focus);
    // A focus name that matches no vessel is no error; the first vessel takes its place.
    if (focus == nullptr && !vessels_.empty()) focus = vessels_.front();
    if (focus != nullptr) SetFocus(focus);
    FlushDeletions();
    return true;
}

// Opens a stream for the vessel's save callback and returns what was written. With traced false
// the callback runs between BeginQuiet and EndQuiet, which must stay paired.
std::vector<std::string> World::StateLines(Vessel* v, bool traced) {
    auto stream = std::make_unique<ScenarioStream>();
    ScenarioStream* s = stream.get();
    HandleEntry* e = OpenStream(std::move(stream));
    if (!traced) BeginQuiet();
    Invoke(v, "clbkSaveState", [&](VESSEL2* o) { o->clbkSaveState(reinterpret_cast<FILEHANDLE>(e)); });
    if (!traced) EndQuiet();
    // Moved out before CloseStream destroys the stream that s points to.
    std::vector<std::string> lines = std::move(s->written);
    CloseStream(e);
    return lines;
}

std::string World::StateBlock(Vessel* v, bool traced) {
    // A vessel without a module object has nothing to call, so it gives an empty string, not an
    // empty block.
    if (v == nullptr || v->object == nullptr) return std::string();
    std::string out = v->name + ":" + v->className + "\n";
    for (const std::string& line : StateLines(v, traced)) out += line + "\n";
    out += "END\n";
    return out;
}

// Collects the world into a ScenarioFile, has FormatScenario turn it into text and writes that in
// one go, so a refusal for size comes before the file is touched.
bool World::SaveScenario(const std::string& path, std::string* error) {
    ScenarioFile scn;
    scn.desc = scenarioDesc_;
    scn.hasTime = true;
    scn.time = simTime_;
    // The numbers go on from where they are, as if there had been no save.
    scn.seed = rng_;
    scn.gravity = gravity_;
    scn.ground = ground_;
    if (focus_ != nullptr) scn.focus = focus_->name;
    // The loop runs over a copy, so a change to vessels_ during a save callback cannot upset it.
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
    // Comes after the loop because the copied pointers are in use until then.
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
    // Save reports success as 0, which becomes true here.
    return hostfile::Save(path.c_str(), text.data(), text.size(), error) == 0;
}

}  // namespace host
