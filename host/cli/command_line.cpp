/*
 * Turns one line of the command language into a Command, or into an error text that says what was
 * expected. A line loses its comment first, is then split into words, and the first word picks the
 * branch that checks the remaining words and fills the fields its kind uses. Only the text is
 * judged here: word counts, number ranges, file names and key names, while whether a named vessel
 * or port exists is left open. No state is kept between lines, so lines can be parsed in any
 * order.
 */
#include "command_line.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "definition.h"
#include "key_names.h"
#include "run_guard.h"
#include "text.h"
#include "value_text.h"

namespace host {

namespace {

using text::Number;
using text::Shown;

// Reads an unsigned whole number from 0 to max. Eighteen digits fit in a long long, so strtoll
// cannot overflow here; a longer word is refused even when it is only leading zeros. Signs, points
// and spaces fail the digit test. When the value exceeds max, *out has already been written, so
// callers go by the result alone.
bool Count(const std::string& word, long long* out, long long max) {
    if (word.empty() || word.size() > 18) return false;
    for (char c : word)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    *out = std::strtoll(word.c_str(), nullptr, 10);
    return *out <= max;
}

const char* const kPrintForms =
    "print vessels|names|focus|debug|where NAME [in OTHER]|hud NAME [brief]|state NAME|trace NAME|keys "
    "NAME|streams NAME|definition NAME";

// Takes a thruster group by number or by name, the name in any letter case. A number past the last
// group falls through to the names, matches none and so fails like an unknown word.
bool ParseGroup(const std::string& word, THGROUP_TYPE* out) {
    long long n;
    if (Count(word, &n, THGROUP_TYPE_COUNT - 1)) {
        *out = static_cast<THGROUP_TYPE>(n);
        return true;
    }
    std::string lower = text::Lower(word);
    for (int i = 0; i < THGROUP_TYPE_COUNT; ++i)
        if (lower == GroupName(i)) {
            *out = static_cast<THGROUP_TYPE>(i);
            return true;
        }
    return false;
}

// The smallest step: below it a run of a second would take more steps than
// any run may.
const double kMinStepLength = 1e-6;
const double kMaxStepLength = 3600;

// Characters that no file name of the simulator's platform holds; a name
// written with quotes would otherwise be saved with them.
bool BadFileName(const std::string& name) {
    if (name.empty()) return true;
    // The cast keeps bytes from 0x80 up, as in UTF-8 names, from counting as negative and so as
    // control characters. The control test also comes first because strchr finds the ending zero
    // of its list when asked for a zero byte.
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || std::strchr("\"<>|?*", c) != nullptr) return true;
    return false;
}

}  // namespace

// Cuts a line at its comment. A # in the first column always starts one; further on it must stand
// alone between blanks or at the line's end. So "step 5 # wait" becomes "step 5 ", while names
// such as "PB#1" or "#2" later in a line stay whole.
std::string StripComment(const std::string& line) {
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '#') continue;
        bool starts = i == 0 || text::Blank(line[i - 1]);
        bool alone = i + 1 == line.size() || text::Blank(line[i + 1]);
        if (starts && (i == 0 || alone)) return line.substr(0, i);
    }
    return line;
}

// Parses one line into *out, which is reset first so that nothing of an earlier command remains. A
// blank or comment line succeeds and leaves the Command as constructed. On failure *out may be
// partly filled and must not be run; error may be null and is untouched on success.
bool ParseCommand(const std::string& rawLine, Command* out, std::string* error) {
    // Always returns false, so a branch can report and leave in one statement.
    auto fail = [&](const std::string& msg) {
        if (error) *error = msg;
        return false;
    };
    *out = Command();
    const std::string line = StripComment(rawLine);
    std::vector<std::string> w = text::Words(line);
    if (w.empty()) return true;
    const std::string& cmd = w[0];
    Command& c = *out;
    // Bounds the words after the command itself: argc(1, 1) holds for exactly two words in w.
    // Branches check this before they index w.
    auto argc = [&](size_t lo, size_t hi) { return w.size() >= lo + 1 && w.size() <= hi + 1; };
    auto usage = [&](const char* text) { return fail(std::string("usage: ") + text); };
    // `range` says what the numbers may be, for one too large for a double.
    auto numbers = [&](size_t first, size_t n, double* values, const std::string& range = std::string()) {
        // Stops at the first bad word, so the error names that one; values before it are already
        // stored.
        for (size_t i = 0; i < n; ++i) {
            if (Number(w[first + i], &values[i])) continue;
            if (text::OutOfRange(w[first + i]))
                fail("number " + Shown(w[first + i]) + " is out of range" +
                     (range.empty() ? "" : ": " + range));
            else
                fail("bad number '" + Shown(w[first + i]) + "': a number is decimal, like 12, -0.5 or 1e-3");
            return false;
        }
        return true;
    };
    auto vector = [&](size_t first, double bound, const char* what, VECTOR3* v) {
        const std::string range =
            std::string(what) + " lies from -" + fmt::Num(bound) + " to " + fmt::Num(bound) + " on each axis";
        double p[3];
        if (!numbers(first, 3, p, range)) return false;
        *v = _V(p[0], p[1], p[2]);
        // The numbers were read well but may still lie outside the bound; the same range text
        // serves for this and for a number too large for a double.
        if (WithinBounds(*v, bound)) return true;
        fail(range);
        return false;
    };
    auto port = [&](const std::string& word, int* p) {
        long long n;
        if (!Count(word, &n, 1000)) return fail("bad port number: a port is a whole number from 0");
        *p = static_cast<int>(n);
        return true;
    };

    if (cmd == "echo") {
        c.kind = Command::Echo;
        // The rest of the line as written, so that stories can say what happens.
        size_t at = line.find("echo");
        // The first word is echo, so the first match is the command itself and 4 skips its
        // letters. Working on the line instead of on w keeps the inner spacing: "echo  a   b"
        // gives "a   b".
        std::string text = line.substr(at + 4);
        size_t b = text.find_first_not_of(" \t");
        text = b == std::string::npos ? std::string() : text.substr(b);
        while (!text.empty() && text::Blank(text.back())) text.pop_back();
        c.text = text;
    } else if (cmd == "scenario") {
        c.kind = Command::Scenario;
        if (!argc(1, 1)) return usage("scenario FILE");
        c.text = w[1];
    } else if (cmd == "create") {
        c.kind = Command::Create;
        // Three words or six: a position is given whole or not at all, and without one c.vec keeps
        // its initial value.
        if (!argc(2, 2) && !argc(5, 5)) return usage("create NAME CLASS [x y z]");
        if (w.size() == 6 && !vector(3, kMaxDistance, "a position", &c.vec)) return false;
        c.names = {w[1]};
        c.text = w[2];
    } else if (cmd == "delete" || cmd == "focus") {
        c.kind = cmd == "delete" ? Command::Delete : Command::Focus;
        if (!argc(1, 1)) return usage(cmd == "delete" ? "delete NAME" : "focus NAME");
        c.names = {w[1]};
    } else if (cmd == "dt") {
        c.kind = Command::Dt;
        if (!argc(1, 1)) return usage("dt S");
        const std::string range = "the step length lies from " + fmt::Num(kMinStepLength) + " to " +
                                  fmt::Num(kMaxStepLength) + " s";
        if (!numbers(1, 1, &c.number, range)) return false;
        if (c.number < kMinStepLength || c.number > kMaxStepLength) return fail(range);
    } else if (cmd == "step") {
        c.kind = Command::Step;
        if (!argc(0, 1)) return usage("step [N]");
        // Without N, c.count keeps the value a new Command has.
        if (w.size() == 2 && !Count(w[1], &c.count, kMaxSteps))
            return fail("bad step count '" + Shown(w[1]) + "': a count is a whole number from 0 to " +
                        std::to_string(kMaxSteps));
    } else if (cmd == "run") {
        c.kind = Command::Run;
        if (!argc(1, 1)) return usage("run S");
        if (!numbers(1, 1, &c.number)) return false;
        if (c.number < 0) return fail("a run lasts 0 s or more");
        // How many steps that is depends on the step length then.
        c.text = w[1];
    } else if (cmd == "key") {
        c.kind = Command::Key;
        if (!argc(2, 3)) return usage("key NAME KEYS [down|up]");
        // Without down or up, press and release both keep their initial values; with either word
        // exactly one of them is true.
        if (w.size() == 4) {
            if (w[3] != "down" && w[3] != "up") return usage("key NAME KEYS [down|up]");
            c.press = w[3] == "down";
            c.release = w[3] == "up";
        }
        c.names = {w[1]};
        std::string why;
        if (!keys::Parse(w[2], &c.key, &c.held, &why)) return fail(why);
    } else if (cmd == "move") {
        c.kind = Command::Move;
        const char* form = "move NAME x y z [in OTHER]";
        if (!argc(4, 4) && !argc(6, 6)) return usage(form);
        if (!vector(2, kMaxDistance, "a position", &c.vec)) return false;
        c.names = {w[1]};
        // A second name is present only in the "in OTHER" form, so the size of c.names tells the
        // two forms apart.
        if (w.size() == 7) {
            if (w[5] != "in") return usage(form);
            c.names.push_back(w[6]);
        }
    } else if (cmd == "spin") {
        c.kind = Command::Spin;
        if (!argc(4, 4)) return usage("spin NAME wx wy wz");
        if (!vector(2, kMaxTurnRate, "an angular velocity (rad/s)", &c.vec)) return false;
        c.names = {w[1]};
    } else if (cmd == "thrust") {
        c.kind = Command::Thrust;
        if (!argc(3, 3)) return usage("thrust NAME GROUP LEVEL");
        if (!ParseGroup(w[2], &c.group))
            return fail("unknown thruster group '" + Shown(w[2]) + "': a group is a number 0-14 or one of " +
                        "main, retro, hover, pitchup, pitchdown, yawleft, yawright, bankleft, bankright, " +
                        "right, left, up, down, forward, back");
        if (!numbers(3, 1, &c.number, "a thrust level lies from 0 to 1")) return false;
        if (c.number < 0 || c.number > 1) return fail("a thrust level lies from 0 to 1");
        c.names = {w[1]};
    } else if (cmd == "dock") {
        c.kind = Command::Dock;
        if (!argc(4, 4)) return usage("dock A PORT B PORT");
        if (!port(w[2], &c.ports[0]) || !port(w[4], &c.ports[1])) return false;
        c.names = {w[1], w[3]};
    } else if (cmd == "undock") {
        c.kind = Command::Undock;
        if (!argc(2, 2)) return usage("undock NAME PORT");
        if (!port(w[2], &c.ports[0])) return false;
        c.names = {w[1]};
    } else if (cmd == "seed") {
        c.kind = Command::Seed;
        if (!argc(1, 1)) return usage("seed N");
        // The limit is the largest number of 18 digits, so Count refuses a seed only for its
        // length or a character that is no digit.
        if (!Count(w[1], &c.count, 999999999999999999LL))
            return fail("bad seed '" + Shown(w[1]) + "': a seed is a whole number of up to 18 digits");
    } else if (cmd == "trace") {
        c.kind = Command::Trace;
        // The word count is tested first, since w[1] does not exist for a bare "trace". Without
        // NAME, c.names stays empty.
        if (!argc(1, 2) || (w[1] != "on" && w[1] != "off")) return usage("trace on|off [NAME]");
        c.on = w[1] == "on";
        if (w.size() == 3) c.names = {w[2]};
    } else if (cmd == "save") {
        c.kind = Command::Save;
        if (!argc(1, 1)) return usage("save FILE");
        if (BadFileName(w[1]))
            return fail("bad file name '" + Shown(w[1]) + "': a file name holds none of \" < > | ? *");
        c.text = w[1];
    } else if (cmd == "draw") {
        const char* form = "draw world FILE.svg [NAME...] | draw hud NAME FILE.svg";
        // A world picture takes any number of names after the file, also none; a hud picture takes
        // exactly one, before the file.
        if (w.size() < 3 || (w[1] != "world" && w[1] != "hud") || (w[1] == "hud" && w.size() != 4))
            return usage(form);
        bool world = w[1] == "world";
        c.kind = world ? Command::DrawWorld : Command::DrawHud;
        const std::string& file = world ? w[2] : w[3];
        // The size test must precede substr: for a name under 4 characters, size() - 4 would wrap
        // round and substr would throw. Asking for 5 also refuses a bare ".svg". The ending may be
        // in any letter case.
        if (BadFileName(file) || file.size() < 5 || text::Lower(file.substr(file.size() - 4)) != ".svg")
            return fail("bad picture name '" + Shown(file) +
                        "': a picture is a FILE.svg, holding none of \" < > | ? *");
        c.text = file;
        if (world)
            c.names.assign(w.begin() + 3, w.end());
        else
            c.names = {w[2]};
    } else if (cmd == "print") {
        c.kind = Command::Print;
        if (w.size() < 2) return usage(kPrintForms);
        const std::string& what = w[1];
        // Takes every word after the form's own as a name; forms with a keyword among those words
        // correct the list afterwards.
        auto form = [&](Command::PrintForm f) {
            c.print = f;
            c.names.assign(w.begin() + 2, w.end());
            return true;
        };
        // The word count picks the group of forms, so a known form with too few or too many words
        // leaves ok false and gets the usage text, as an unknown form does.
        bool ok = false;
        if (w.size() == 2) {
            if (what == "names") ok = form(Command::Names);
            if (what == "vessels") ok = form(Command::Vessels);
            if (what == "focus") ok = form(Command::FocusName);
            if (what == "debug") ok = form(Command::Debug);
        } else if (w.size() == 3) {
            if (what == "where") ok = form(Command::Where);
            if (what == "trace") ok = form(Command::TraceLines);
            if (what == "hud") ok = form(Command::Hud);
            if (what == "state") ok = form(Command::State);
            if (what == "definition") ok = form(Command::Definition);
            if (what == "streams") ok = form(Command::Streams);
            if (what == "keys") ok = form(Command::Keys);
        } else if (w.size() == 4) {
            if (what == "hud" && w[3] == "brief") {
                ok = form(Command::HudBrief);
                // Drops "brief", which form() took for a name.
                c.names.pop_back();
            }
        } else if (w.size() == 5) {
            if (what == "where" && w[3] == "in") {
                ok = form(Command::Where);
                // Replaces the list form() made, which holds "in" as well: "print where A in B"
                // ends with A and B, the vessel asked about first.
                c.names = {w[2], w[4]};
            }
        }
        if (!ok) return usage(kPrintForms);
    } else {
        return fail("unknown command '" + Shown(cmd) + "' (headless-host --help lists the commands)");
    }
    return true;
}

}  // namespace host
