/*
 * Turns command lines into calls on a World and runs the whole program around them. CliMain first
 * collects the sources from the arguments, makes script paths absolute and opens one session, then
 * feeds it line after line in the order given. Cli::Run splits a line into words, picks a branch
 * by the first word, checks the arguments and only then calls the world, whose state carries over
 * from one command to the next. A failure travels back as false with a message, to which CliMain
 * adds the place before it ends with status 1.
 */
#include "cli.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "definition.h"
#include "host_session.h"
#include "key_names.h"
#include "loader.h"
#include "mathutil.h"
#include "picture.h"
#include "run_guard.h"
#include "text.h"
#include "tracefmt.h"

namespace fs = std::filesystem;

namespace host {

namespace {

using text::Number;
using text::Shown;
using text::Words;

// Reads a whole number from 0 to max made of digits alone, so a sign, a point or a blank is
// refused. *out is also written when the number is above max, so use it only after true.
bool Count(const std::string& word, long long* out, long long max) {
    // The largest 18-digit number, 999999999999999999, fits a long long, so strtoll cannot
    // overflow. Leading zeros count as digits too.
    if (word.empty() || word.size() > 18) return false;
    for (char c : word)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    *out = std::strtoll(word.c_str(), nullptr, 10);
    return *out <= max;
}

const char* const kPrintForms =
    "print vessels|names|focus|debug|where NAME [in OTHER]|hud NAME [brief]|state NAME|trace NAME|keys "
    "NAME|streams NAME|definition NAME";

// Takes a group by number or by name in any letter case. *out is left alone when neither fits.
bool ParseGroup(const std::string& word, THGROUP_TYPE* out) {
    long long n;
    // The bound keeps the cast inside the enum's range.
    if (Count(word, &n, THGROUP_TYPE_COUNT - 1)) {
        *out = static_cast<THGROUP_TYPE>(n);
        return true;
    }
    // A number that is too large also gets here and is then compared with the names like any other
    // word.
    std::string lower = text::Lower(word);
    for (int i = 0; i < THGROUP_TYPE_COUNT; ++i)
        if (lower == GroupName(i)) {
            *out = static_cast<THGROUP_TYPE>(i);
            return true;
        }
    return false;
}

// The groups a vessel has thrusters in, by name, or "none".
std::string GroupsOf(const Vessel& v) {
    std::string names;
    // The outer loop runs over the types, so the names come out in type order and each at most
    // once, even if the vessel holds several records of one type. Groups without members are
    // passed over.
    for (int i = 0; i < THGROUP_TYPE_COUNT; ++i)
        for (const GroupRec& g : v.groups)
            if (g.type == i && !g.members.empty()) {
                names += (names.empty() ? "" : ", ") + std::string(GroupName(i));
                break;
            }
    return names.empty() ? "none" : names;
}

// The smallest step: below it a run of a second would take more steps than
// any run may.
const double kMinStepLength = 1e-6;
const double kMaxStepLength = 3600;
// Small enough for a 32-bit long, so the casts to long before stepping lose nothing.
const long kMaxSteps = 100000000;

// Characters that no file name of the simulator's platform holds; a name
// written with quotes would otherwise be saved with them.
bool BadFileName(const std::string& name) {
    if (name.empty()) return true;
    // Slashes and colons pass, as absolute paths need them. The cast to unsigned char keeps bytes
    // above 0x7F, negative where char is signed, from counting as control characters.
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || std::strchr("\"<>|?*", c) != nullptr) return true;
    return false;
}

}  // namespace

// Built once, on the first call, and shared by reference afterwards. Run does not consult this
// table, so a new command needs a branch there as well as an entry here.
const std::vector<CommandHelp>& Commands() {
    static const std::vector<CommandHelp> commands = {
        {"scenario FILE",
         "load a scenario (from the root, or an absolute path) in a new session: modules loaded afresh"},
        {"create NAME CLASS [x y z]", "create a vessel in free flight at a global position (default origin)"},
        {"delete NAME", "delete a vessel"},
        {"dt S", "step length in seconds, 1e-06 to 3600 (default 0.1)"},
        {"step [N]", "N time steps (default 1)"},
        {"run S", "time steps until S more seconds of simulation time have passed"},
        {"key NAME KEYS [down|up]",
         "press and release a key, or only press or release it: [MOD+]...KEY, KEY A-Z 0-9 NUM0-NUM9 "
         "#1-#255, MOD LSHIFT RSHIFT LCTRL RCTRL LALT RALT"},
        {"move NAME x y z [in OTHER]", "place a vessel in the global frame, or in OTHER's vessel frame"},
        {"spin NAME wx wy wz", "angular velocity in the vessel frame, rad/s"},
        {"thrust NAME GROUP LEVEL", "level 0-1 of a thruster group (number 0-14 or main, retro, hover, ...)"},
        {"dock A PORT B PORT", "join two docking ports (B is brought to A)"},
        {"undock NAME PORT", "free a docking port"},
        {"focus NAME", "give a vessel the input focus"},
        {"seed N", "seed the host's random numbers"},
        {"trace on|off [NAME]",
         "record host calls of every vessel (and later ones), or of one; on by default"},
        {"save FILE", "write the scenario (into the root, or an absolute path)"},
        {"echo TEXT", "print the text"},
        {"draw world FILE.svg [NAME...]",
         "a picture of the vessels (all by default) from above and from the side"},
        {"draw hud NAME FILE.svg", "a picture of the vessel's HUD texts where they are painted"},
        {"print vessels", "one line per vessel: INDEX NAME CLASS"},
        {"print names", "the vessels' names on one line, after 'vessels:'"},
        {"print where NAME [in OTHER]",
         "the vessel's position, global or in OTHER's frame, to the centimetre"},
        {"print focus", "the focus vessel's name"},
        {"print debug", "the debug line, after 'debug:'"},
        {"print hud NAME", "paint the vessel's HUD: one line per text, X Y TEXT"},
        {"print hud NAME brief", "the HUD's texts that are not empty, each after 'NAME HUD:'"},
        {"print state NAME", "the vessel's scenario block as save writes it"},
        {"print trace NAME", "the host calls the vessel made since the last look"},
        {"print streams NAME", "the vessel's particle streams, each with its level now"},
        {"print definition NAME", "what the vessel has now: hull, tanks, thrusters, docks, points, ..."},
        {"print keys NAME", "what the vessel answered to each key since the last look: KEY down|up -> N"},
    };
    return commands;
}

// A # begins a comment when it is the first character of the line, or when it has a blank before
// it and a blank or the line's end after it. Key codes need this rule: "key A #65 # press" keeps
// "key A #65 ", because the first # is followed by a digit.
std::string StripComment(const std::string& line) {
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '#') continue;
        bool starts = i == 0 || text::Blank(line[i - 1]);
        bool alone = i + 1 == line.size() || text::Blank(line[i + 1]);
        if (starts && (i == 0 || alone)) return line.substr(0, i);
    }
    return line;
}

// There are two ways to fail. Bad arguments return at once, before the world is changed and
// without the closing steps at the bottom. A world call that fails sets ok to false and why to the
// reason, and the closing steps still run.
bool Cli::Run(const std::string& rawLine, std::string* error) {
    // Returns false so that a branch can report and leave in one statement.
    auto fail = [&](const std::string& msg) {
        if (error) *error = msg;
        return false;
    };
    const std::string line = StripComment(rawLine);
    std::vector<std::string> w = Words(line);
    if (w.empty()) return true;
    const std::string cmd = w[0];
    // Counts arguments without the command word, both bounds included: argc(2, 2) holds for the
    // three words of "create A B".
    auto argc = [&](size_t lo, size_t hi) { return w.size() >= lo + 1 && w.size() <= hi + 1; };
    auto usage = [&](const char* text) { return fail(std::string("usage: ") + text); };
    // Sets the error message itself, so callers just return false.
    auto vessel = [&](const std::string& name, Vessel** out) {
        *out = world_.Find(name);
        if (*out == nullptr) {
            fail("no vessel named " + Shown(name));
            return false;
        }
        return true;
    };
    // Does not check how many words there are. The caller must have tested that with argc first,
    // or w would be read past its end.
    auto numbers = [&](size_t first, size_t n, double* out) {
        for (size_t i = 0; i < n; ++i)
            if (!Number(w[first + i], &out[i])) {
                fail("bad number '" + Shown(w[first + i]) + "': a number is decimal, like 12, -0.5 or 1e-3");
                return false;
            }
        return true;
    };
    // Reads three words in a row as x, y and z, and holds them to the same bound. As with numbers,
    // the words must be known to exist.
    auto vector = [&](size_t first, double bound, const char* what, VECTOR3* out) {
        double p[3];
        if (!numbers(first, 3, p)) return false;
        *out = _V(p[0], p[1], p[2]);
        if (WithinBounds(*out, bound)) return true;
        fail(std::string(what) + " lies from -" + fmt::Num(bound) + " to " + fmt::Num(bound) +
             " on each axis");
        return false;
    };
    Vessel* v = nullptr;
    std::string why;
    // The progress display gets the start time and the expected end: at 10 s, 50 steps of 0.1 s
    // give 10 and 15. End is called whether or not the steps succeed, and a failure leaves its
    // reason in why.
    auto steps = [&](long n) {
        progress_.Begin(world_.SimTime(), world_.SimTime() + n * world_.StepLength());
        bool done = guard_.Step(world_, n, &progress_, &why);
        progress_.End();
        return done;
    };
    // Stays true for the branches whose world call reports no result.
    bool ok = true;

    if (cmd == "echo") {
        // The rest of the line as written, so that stories can say what happens.
        size_t at = line.find("echo");
        // Only blanks can stand before the command word, so the first "echo" found is the command
        // itself. Cutting the line instead of joining words keeps inner gaps: "echo  hi   there"
        // prints "hi   there".
        std::string text = line.substr(at + 4);
        size_t b = text.find_first_not_of(" \t");
        // A bare echo finds no text and prints an empty line.
        text = b == std::string::npos ? std::string() : text.substr(b);
        while (!text.empty() && text::Blank(text.back())) text.pop_back();
        out_ << text << "\n";
    } else if (cmd == "scenario") {
        if (!argc(1, 1)) return usage("scenario FILE");
        ok = world_.LoadScenario(w[1], &why);
    } else if (cmd == "create") {
        // The coordinates are given all together or not at all, hence three words or six.
        if (!argc(2, 2) && !argc(5, 5)) return usage("create NAME CLASS [x y z]");
        VECTOR3 p = _V(0, 0, 0);
        if (w.size() == 6 && !vector(3, kMaxDistance, "a position", &p)) return false;
        ok = world_.Create(w[1], w[2], p, &why) != nullptr;
        // The world's reason comes last, after the name it concerns.
        if (!ok) why = "cannot create " + Shown(w[1]) + ": " + why;
    } else if (cmd == "delete") {
        if (!argc(1, 1)) return usage("delete NAME");
        if (!vessel(w[1], &v)) return false;
        // This is only a request; FlushDeletions at the end of Run follows it within the same
        // command.
        world_.RequestDelete(v);
    } else if (cmd == "dt") {
        double dt;
        if (!argc(1, 1)) return usage("dt S");
        if (!numbers(1, 1, &dt)) return false;
        // Both ends are allowed. The length is kept in the world, so it holds for every later step
        // and run until it is set again.
        if (dt < kMinStepLength || dt > kMaxStepLength)
            return fail("the step length lies from " + fmt::Num(kMinStepLength) + " to " +
                        fmt::Num(kMaxStepLength) + " s");
        world_.SetStepLength(dt);
    } else if (cmd == "step") {
        // Stands when no count is given. A count of 0 is accepted and passed on as it is.
        long long n = 1;
        if (!argc(0, 1)) return usage("step [N]");
        if (w.size() == 2 && !Count(w[1], &n, kMaxSteps))
            return fail("bad step count '" + Shown(w[1]) + "': a count is a whole number from 0 to " +
                        std::to_string(kMaxSteps));
        ok = steps(static_cast<long>(n));
    } else if (cmd == "run") {
        double s;
        if (!argc(1, 1)) return usage("run S");
        if (!numbers(1, 1, &s)) return false;
        // Zero is allowed and gives n = 0 below, while any positive time gives at least one step.
        if (s < 0) return fail("a run lasts 0 s or more");
        // As the world's own run: at least one step, and a last one that
        // may go a little past the end.
        double n = s > 0 ? std::max(1.0, std::ceil(s / world_.StepLength() - 1e-9)) : 0;
        // With 0.1 s steps, 0.25 s gives ceil(2.5) = 3 steps, so the run ends 0.05 s late. Taking
        // off 1e-9 first keeps a quotient such as 3.0000000000000004 at 3 steps instead of 4. The
        // limit is tested while n is still a double, because converting a double too large for
        // long is undefined.
        if (n > kMaxSteps)
            return fail("run " + Shown(w[1]) + " would take " + fmt::Num(n) + " steps of " +
                        fmt::Num(world_.StepLength()) + " s; a run takes at most " +
                        std::to_string(kMaxSteps) + " steps: set a longer step (dt) or run in parts");
        ok = steps(static_cast<long>(n));
    } else if (cmd == "key") {
        if (!argc(2, 3)) return usage("key NAME KEYS [down|up]");
        World::Stroke stroke = World::Stroke::PressAndRelease;
        // Without a fourth word the key is both pressed and released. Any word other than down or
        // up is refused before the vessel is looked up.
        if (w.size() == 4) {
            if (w[3] != "down" && w[3] != "up") return usage("key NAME KEYS [down|up]");
            stroke = w[3] == "down" ? World::Stroke::Press : World::Stroke::Release;
        }
        if (!vessel(w[1], &v)) return false;
        DWORD key;
        std::vector<DWORD> held;
        // The key word is parsed before anything is pressed, so a bad one leaves the vessel
        // untouched.
        if (!keys::Parse(w[2], &key, &held, &why)) return fail(why);
        world_.PressKey(v, key, held, stroke);
    } else if (cmd == "move") {
        // Five words place the vessel in the global frame, seven in another vessel's.
        if (!argc(4, 4) && !argc(6, 6)) return usage("move NAME x y z [in OTHER]");
        if (!vessel(w[1], &v)) return false;
        VECTOR3 pos;
        if (!vector(2, kMaxDistance, "a position", &pos)) return false;
        if (w.size() == 7) {
            Vessel* other;
            if (w[5] != "in") return usage("move NAME x y z [in OTHER]");
            if (!vessel(w[6], &other)) return false;
            // Rotates the offset into the global frame and adds the other vessel's position: with
            // OTHER unrotated at (100, 0, 0), "0 0 5 in OTHER" becomes (100, 0, 5). "print where"
            // does the reverse.
            pos = mul(other->rot, pos) + other->pos;
            // The offset passed its check above, but the sum can still leave the bounds, so the
            // final position is tested again.
            if (!WithinBounds(pos, kMaxDistance))
                return fail("a position lies from -" + fmt::Num(kMaxDistance) + " to " +
                            fmt::Num(kMaxDistance) + " on each axis");
        }
        world_.Move(v, pos);
    } else if (cmd == "spin") {
        if (!argc(4, 4)) return usage("spin NAME wx wy wz");
        if (!vessel(w[1], &v)) return false;
        VECTOR3 rate;
        if (!vector(2, kMaxTurnRate, "an angular velocity (rad/s)", &rate)) return false;
        world_.Spin(v, rate);
    } else if (cmd == "thrust") {
        if (!argc(3, 3)) return usage("thrust NAME GROUP LEVEL");
        if (!vessel(w[1], &v)) return false;
        THGROUP_TYPE type;
        if (!ParseGroup(w[2], &type))
            return fail("unknown thruster group '" + Shown(w[2]) + "': a group is a number 0-14 or one of " +
                        "main, retro, hover, pitchup, pitchdown, yawleft, yawright, bankleft, bankright, " +
                        "right, left, up, down, forward, back");
        double level;
        if (!numbers(3, 1, &level)) return false;
        if (level < 0 || level > 1) return fail("a thrust level lies from 0 to 1");
        // A valid group name is not enough: this vessel must have at least one thruster in it. The
        // message lists the groups that would work.
        if (std::none_of(v->groups.begin(), v->groups.end(),
                         [&](const GroupRec& g) { return g.type == type && !g.members.empty(); }))
            return fail(v->name + " has no thruster group " + GroupName(type) +
                        "; its groups: " + GroupsOf(*v));
        world_.SetThrusterGroupLevel(v, type, level);
    } else if (cmd == "dock") {
        if (!argc(4, 4)) return usage("dock A PORT B PORT");
        Vessel* b;
        long long pa, pb;
        // Vessels are looked up before the ports are read, and A before B, so the first unknown
        // name is the one reported.
        if (!vessel(w[1], &v) || !vessel(w[3], &b)) return false;
        // The limit of 1000 makes the casts to int lossless. Whether the vessel has such a port is
        // left to Dock, which answers through why.
        if (!Count(w[2], &pa, 1000) || !Count(w[4], &pb, 1000))
            return fail("bad port number: a port is a whole number from 0");
        ok = world_.Dock(v, static_cast<int>(pa), b, static_cast<int>(pb), &why);
    } else if (cmd == "undock") {
        long long port;
        if (!argc(2, 2)) return usage("undock NAME PORT");
        if (!vessel(w[1], &v)) return false;
        if (!Count(w[2], &port, 1000)) return fail("bad port number: a port is a whole number from 0");
        ok = world_.Undock(v, static_cast<int>(port), &why);
    } else if (cmd == "focus") {
        if (!argc(1, 1)) return usage("focus NAME");
        if (!vessel(w[1], &v)) return false;
        world_.SetFocus(v);
    } else if (cmd == "seed") {
        long long n;
        if (!argc(1, 1)) return usage("seed N");
        // The bound is the largest number of 18 digits, so in effect only Count's own length limit
        // decides. The value is never negative, so the cast to unsigned keeps it.
        if (!Count(w[1], &n, 999999999999999999LL))
            return fail("bad seed '" + Shown(w[1]) + "': a seed is a whole number of up to 18 digits");
        world_.Seed(static_cast<uint64_t>(n));
    } else if (cmd == "trace") {
        // The word count is tested first, which makes reading w[1] valid.
        if (!argc(1, 2) || (w[1] != "on" && w[1] != "off")) return usage("trace on|off [NAME]");
        // With a name the setting goes to that vessel alone, without one to the world as a whole.
        if (w.size() == 3) {
            if (!vessel(w[2], &v)) return false;
            world_.SetTrace(v, w[1] == "on");
        } else {
            world_.SetTrace(w[1] == "on");
        }
    } else if (cmd == "save") {
        if (!argc(1, 1)) return usage("save FILE");
        // Checked before the world is asked to write, so a name with quotes creates no file.
        if (BadFileName(w[1]))
            return fail("bad file name '" + Shown(w[1]) + "': a file name holds none of \" < > | ? *");
        ok = world_.SaveScenario(w[1], &why);
    } else if (cmd == "draw") {
        const char* form = "draw world FILE.svg [NAME...] | draw hud NAME FILE.svg";
        // The order of the tests matters: the size comes before w[1] is read, and "hud" must have
        // exactly four words because w[3] is its file name.
        if (w.size() < 3 || (w[1] != "world" && w[1] != "hud") || (w[1] == "hud" && w.size() != 4))
            return usage(form);
        const std::string& file = w[1] == "world" ? w[2] : w[3];
        // At least one character must stand before the ending, so ".svg" alone is refused; the
        // size test also keeps the substr start from wrapping below zero. The ending may be in any
        // letter case.
        if (BadFileName(file) || file.size() < 5 || text::Lower(file.substr(file.size() - 4)) != ".svg")
            return fail("bad picture name '" + Shown(file) +
                        "': a picture is a FILE.svg, holding none of \" < > | ? *");
        std::string picture;
        if (w[1] == "world") {
            // Stays empty when no names follow, which stands for all vessels. One unknown name
            // ends the command before anything is drawn or written.
            std::vector<Vessel*> chosen;
            for (size_t i = 3; i < w.size(); ++i) {
                if (!vessel(w[i], &v)) return false;
                chosen.push_back(v);
            }
            picture = WorldPicture(world_, chosen);
        } else {
            if (!vessel(w[2], &v)) return false;
            picture = HudPicture(v->name, world_.PaintHud(v));
        }
        // The picture is complete in memory before the file is touched.
        ok = world_.WriteWhole(file, picture, &why);
    } else if (cmd == "print") {
        if (w.size() < 2) return usage(kPrintForms);
        const std::string& what = w[1];
        // Each form is matched together with its word count, so a known word with too many or too
        // few arguments falls through to the usage message at the end.
        if (what == "names" && w.size() == 2) {
            out_ << "vessels:";
            for (Vessel* each : world_.Vessels()) out_ << " " << each->name;
            out_ << "\n";
        } else if (what == "where" && (w.size() == 3 || (w.size() == 5 && w[3] == "in"))) {
            if (!vessel(w[2], &v)) return false;
            Vessel* frame = nullptr;
            if (w.size() == 5 && !vessel(w[4], &frame)) return false;
            // Undoes what "move ... in OTHER" does. The transpose of a rotation matrix is its
            // inverse, so with OTHER unrotated at (100, 0, 0), a vessel at (100, 0, 5) prints as 0
            // 0 5.
            VECTOR3 p = frame ? mul(Transpose(frame->rot), v->pos - frame->pos) : v->pos;
            // Adding 0.0 turns a negative zero into plain zero: -0.004 rounds to -0, which could
            // otherwise print with a minus sign.
            auto cm = [](double x) { return fmt::Num(std::round(x * 100) / 100 + 0.0); };
            out_ << v->name << " at " << cm(p.x) << " " << cm(p.y) << " " << cm(p.z) << " m"
                 << (frame ? " in " + frame->name + "'s frame" : std::string()) << "\n";
        } else if (what == "hud" && w.size() == 4 && w[3] == "brief") {
            if (!vessel(w[2], &v)) return false;
            for (const HudText& t : world_.PaintHud(v))
                if (!text::Trim(t.text).empty()) out_ << v->name << " HUD: " << text::Trim(t.text) << "\n";
        } else if (what == "vessels" && w.size() == 2) {
            // The index is the place in the current vessel list, counted from 0, so it can change
            // when vessels come or go.
            int i = 0;
            for (Vessel* each : world_.Vessels())
                out_ << i++ << " " << each->name << " " << each->className << "\n";
        } else if (what == "focus" && w.size() == 2) {
            // Without a focus vessel an empty line is printed, so there is one line of output
            // either way.
            out_ << (world_.Focus() ? world_.Focus()->name : std::string()) << "\n";
        } else if (what == "debug" && w.size() == 2) {
            // strnlen stops at the buffer's size even if no terminating zero is found.
            std::string text(world_.DebugLine(), strnlen(world_.DebugLine(), OAPI_DEBUGSTRING_SIZE));
            out_ << (text.empty() ? "debug:" : "debug: " + text) << "\n";
        } else if (what == "trace" && w.size() == 3) {
            // A vessel that deleted itself still shows what it did last.
            std::vector<std::string> lines;
            if (!world_.TakeTrace(w[2], &lines)) return fail("no vessel named " + Shown(w[2]));
            for (const std::string& t : lines) out_ << t << "\n";
        } else if ((what == "hud" || what == "state") && w.size() == 3) {
            if (!vessel(w[2], &v)) return false;
            if (what == "hud") {
                // An empty text still gets its line with the position, but no blank after it.
                for (const HudText& t : world_.PaintHud(v))
                    out_ << t.x << " " << t.y << (t.text.empty() ? "" : " " + t.text) << "\n";
            } else {
                // Looking at the state leaves the trace as it was.
                out_ << world_.StateBlock(v, false);
            }
        } else if ((what == "definition" || what == "streams") && w.size() == 3) {
            if (!vessel(w[2], &v)) return false;
            for (const std::string& line :
                 what == "streams" ? DescribeStreams(*v) : DescribeDefinition(world_, *v))
                out_ << line << "\n";
        } else if (what == "keys" && w.size() == 3) {
            // Also for a vessel that went on a key, as the boarding unit does.
            if (!world_.HasKeyAnswers(w[2]) && !vessel(w[2], &v)) return false;
            // Works by name, since v is still null here when the vessel is gone but has answers
            // left. A live vessel without answers prints nothing.
            for (const std::string& k : world_.TakeKeyAnswers(w[2])) out_ << k << "\n";
        } else {
            return usage(kPrintForms);
        }
    } else {
        return fail("unknown command '" + Shown(cmd) + "' (headless-host --help lists the commands)");
    }
    // Closing steps for every command that got past its argument checks, failed or not. Deletions
    // come first so that warnings they raise are still collected below, and the flush puts the
    // command's output ahead of those warnings.
    world_.FlushDeletions();
    out_.flush();
    // The warnings are taken from the world even when there is no stream for them, so they do not
    // turn up after a later command.
    for (const std::string& note : world_.TakeWarnings())
        if (warnings_ != nullptr) *warnings_ << "warning: " << note << "\n";
    if (!ok) return fail(why);
    return true;
}

namespace {

// The root staged beside the program in the build tree, else the one
// installed with it.
std::string DefaultRoot(const char* argv0) {
    std::error_code ec;
    fs::path exe = loader::ProgramFile();
    // Falls back on the name the program was started with. The error_code form reports trouble
    // without throwing.
    if (exe.empty()) exe = fs::absolute(argv0, ec);
    // Two levels up from the program file: /b/bin/headless-host gives /b/hostroot.
    fs::path staged = exe.parent_path().parent_path() / "hostroot";
#ifdef HOSTROOT_FROM_BIN
    fs::path installed = (exe.parent_path() / HOSTROOT_FROM_BIN).lexically_normal();
    // The installed root wins only if it exists and the staged one does not. If neither exists the
    // staged path is returned.
    if (!fs::is_directory(staged, ec) && fs::is_directory(installed, ec)) return installed.string();
#endif
    return staged.string();
}

// One entry per -e, script or -, kept in command-line order. For a script, text starts as the user
// wrote it and is replaced by an absolute path before the session opens.
struct Source {
    enum Kind { Inline, Script, Input } kind;
    std::string text;     // the command, or the script's path
    int index;            // N of the N-th -e
    std::string display;  // the script as the user named it
};

const char* const kUsage = "usage: headless-host [--root DIR] [-e COMMAND]... [SCRIPT|-]...\n";

void Help(std::ostream& out) {
    out << kUsage
        << "\nRuns vessel modules without the simulator. Commands come from -e arguments, script\n"
           "files (one command a line) and, for -, standard input, in the order given. Scripts are\n"
           "looked for where you stand, then in the root; scenarios and saves are in the root\n"
           "(default: the root staged or installed with the program). Blank lines and # comments\n"
           "are skipped. The first failing command stops the run with exit status 1.\n\n"
           "Commands:\n";
    // The effects line up in one column, two blanks past the longest syntax. With a longest of 29
    // characters, "dt S" is followed by 29 + 2 - 4 = 27 blanks.
    size_t width = 0;
    for (const CommandHelp& c : Commands()) width = std::max(width, std::strlen(c.syntax));
    for (const CommandHelp& c : Commands())
        out << "  " << c.syntax << std::string(width + 2 - std::strlen(c.syntax), ' ') << c.effect << "\n";
}

}  // namespace

// The terminal flag needs err to be the real std::cerr, so a caller that passes a string stream is
// not treated as a terminal even when stderr is one.
int CliMain(int argc, char** argv, std::ostream& out, std::ostream& err) {
    return CliMain(argc, argv, std::cin, out, err, StderrIsTerminal() && &err == &std::cerr);
}

// Arguments and script paths are all checked before the session opens, so a mistake in the last
// one stops the program before the first command runs. Returns 0 on success or help, 2 without
// arguments and 1 for any other failure.
int CliMain(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err,
            bool errIsTerminal) {
    if (argc <= 1) {
        err << kUsage << "headless-host --help lists the commands\n";
        return 2;
    }
    std::string root;
    std::vector<Source> sources;
    int inlineCount = 0;
    bool input = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // The next argument is taken as the value whatever it looks like, even with a leading
        // dash. If --root is repeated, the last one counts.
        if (a == "--root" || a == "-e") {
            if (i + 1 >= argc) {
                err << "error: " << a << " needs an argument\n";
                return 1;
            }
            if (a == "--root")
                root = argv[++i];
            else
                sources.push_back(Source{Source::Inline, argv[++i], ++inlineCount, {}});
        } else if (a == "-h" || a == "--help") {
            Help(out);
            return 0;
        } else if (a == "-") {
            // Standard input can be read to its end only once, so a second - would have nothing
            // left.
            if (input) {
                err << "error: - (standard input) is given twice\n";
                return 1;
            }
            input = true;
            sources.push_back(Source{Source::Input, {}, 0, "-"});
        } else if (a.size() > 1 && a[0] == '-') {
            // A script whose name begins with a dash has to be written with a folder, such as
            // ./-name.
            err << "error: unknown option " << Shown(a) << " (options: --root DIR, -e COMMAND, -, --help)\n";
            return 1;
        } else {
            sources.push_back(Source{Source::Script, a, 0, Shown(a, 200)});
        }
    }
    if (root.empty()) root = DefaultRoot(argv[0]);
    // A script is found where the user stands, else in the root; the session
    // below works in the root, so every path is made absolute first.
    std::error_code ec;
    fs::path rootPath = fs::absolute(root, ec);
    for (Source& s : sources) {
        if (s.kind != Source::Script) continue;
        fs::path p(s.text);
        fs::path here = fs::absolute(p, ec);
        fs::path there = (rootPath / p).lexically_normal();
        // The place where the user stands wins over the root. An absolute path is taken even if
        // nothing is there, since the root could not offer another; opening it later reports the
        // failure.
        if (fs::exists(here, ec) || p.is_absolute()) {
            s.text = here.string();
        } else if (fs::exists(there, ec)) {
            s.text = there.string();
        } else {
            err << "error: " << s.display << ": cannot read the script (looked in " << here.string()
                << " and " << there.string() << ")\n";
            return 1;
        }
        // On some systems a folder opens as a stream and yields no lines, which would pass for an
        // empty script.
        if (fs::is_directory(s.text, ec)) {
            err << "error: " << s.display << ": cannot read the script: " << s.text << " is a folder\n";
            return 1;
        }
    }

    std::string why;
    std::unique_ptr<Session> session = Session::Open(root, out, &why);
    if (session == nullptr) {
        err << "error: " << why << "\n";
        return 1;
    }
    session->SetReports(&err, errIsTerminal ? &err : nullptr);
    // Output is flushed first so that it appears before the error when both go to the same place.
    // Returns the exit status for the caller to pass on.
    auto failed = [&](const std::string& where) {
        out.flush();
        err << "error: " << where << ": " << Shown(why, 500) << "\n";
        return 1;
    };
    // Stops at the first failing line. Blank and comment lines are counted too, so the number in a
    // message such as "a.txt:3" matches an editor's.
    auto lines = [&](std::istream& from, const std::string& display) {
        std::string line;
        int lineNo = 0;
        while (std::getline(from, line)) {
            ++lineNo;
            // getline removes only the line feed, so scripts with Windows line ends would leave a
            // carriage return on the last word.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!session->Run(line, &why)) return failed(display + ":" + std::to_string(lineNo));
        }
        return 0;
    };
    // All sources share one session, so a script sees the vessels and settings that an earlier -e
    // made.
    for (const Source& s : sources) {
        if (s.kind == Source::Inline) {
            if (!session->Run(s.text, &why)) return failed("-e:" + std::to_string(s.index));
        } else if (s.kind == Source::Input) {
            if (lines(in, "-") != 0) return 1;
        } else {
            std::ifstream file(s.text);
            // The earlier checks show that the path exists, not that it can be opened.
            if (!file) {
                err << "error: " << s.display << ": cannot read the script (" << s.text << ")\n";
                return 1;
            }
            if (lines(file, s.display) != 0) return 1;
        }
    }
    out.flush();
    return 0;
}

}  // namespace host
