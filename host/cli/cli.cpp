/*
 * Carries out commands that ParseCommand has already taken apart. Run turns the vessel names of a
 * Command into pointers, switches on its kind to call the world, and hands the print forms to
 * Print, which writes to the same output. Most failures of the world come back through one reason
 * string, and a common ending then flushes deletions, output and warnings.
 */
#include "cli.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "definition.h"
#include "mathutil.h"
#include "picture.h"
#include "run_guard.h"
#include "text.h"
#include "value_text.h"

namespace host {

namespace {

using text::Shown;

// The groups a vessel has thrusters in, by name, or "none".
std::string GroupsOf(const Vessel& v) {
    std::string names;
    // Going through the types on the outside gives names in type order without repeats, since the
    // break leaves after the first group of a type that has members.
    for (int i = 0; i < THGROUP_TYPE_COUNT; ++i)
        for (const GroupRec& g : v.groups)
            if (g.type == i && !g.members.empty()) {
                names += (names.empty() ? "" : ", ") + std::string(GroupName(i));
                break;
            }
    return names.empty() ? "none" : names;
}

}  // namespace

// Static, so the reference stays valid for the life of the program. The texts describe the
// commands but do not drive the parsing or the switch in Run, so they have to be kept in step by
// hand.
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
         "a picture of the vessels (all by default) from above and from the side; says 'picture: FILE.svg'"},
        {"draw hud NAME FILE.svg",
         "a picture of the vessel's HUD texts where they are painted; says the file"},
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

// A line that fails to parse, names an unknown vessel or breaks a limit tested here returns before
// the world is changed. A failure reported by a world call goes through ok and why instead, and
// still reaches the closing steps after the switch.
bool Cli::Run(const std::string& line, std::string* error) {
    auto fail = [&](const std::string& msg) {
        if (error) *error = msg;
        return false;
    };
    Command c;
    // The parser writes into the caller's error directly, so there is nothing to add.
    if (!ParseCommand(line, &c, error)) return false;
    if (c.kind == Command::None) return true;
    // Runs parallel to c.names: named[i] belongs to c.names[i], with a null where no live vessel
    // is required. Keep the two the same length, because the cases below index them by position.
    std::vector<Vessel*> named;
    for (const std::string& name : c.names) {
        // A vessel that deleted itself still shows its trace, and its keys
        // when it went on one.
        bool gone = c.kind == Command::Print && (c.print == Command::TraceLines ||
                                                 (c.print == Command::Keys && world_.HasKeyAnswers(name)));
        // A vessel to be created has no record yet, and one that is gone is looked up by name
        // later. Both get a null to hold the place.
        if (c.kind == Command::Create || gone) {
            named.push_back(nullptr);
            continue;
        }
        Vessel* v = world_.Find(name);
        if (v == nullptr) return fail("no vessel named " + Shown(name));
        named.push_back(v);
    }
    // Null when the command has no names, and also for Create and the print forms that accept a
    // vanished vessel. Cases that use v rely on the parser having demanded a name.
    Vessel* v = named.empty() ? nullptr : named[0];
    std::string why;
    auto steps = [&](long n) {
        // A step the world cannot take to the host's accuracy is refused
        // before anything moves.
        std::vector<World::RefusedStep> refused = world_.StepsRefusedAt(world_.StepLength());
        // The step length is tested once for the whole run, and only the first refusal is
        // described. Progress has not begun yet, so returning here needs no End.
        if (!refused.empty()) {
            why = DescribeRefusal(refused.front(), world_.StepLength());
            return false;
        }
        // Covers the span from now to the last step's end: 20 steps of 0.5 s from time 3 give 3
        // and 13. End follows on success and failure alike.
        progress_.Begin(world_.SimTime(), world_.SimTime() + n * world_.StepLength());
        bool done = guard_.Step(world_, n, &progress_, &why);
        progress_.End();
        return done;
    };
    bool ok = true;

    switch (c.kind) {
        case Command::None:
            break;
        case Command::Echo:
            out_ << c.text << "\n";
            break;
        case Command::Scenario:
            // The callback holds this Cli's address, so it is taken off again right after the load
            // and cannot be called once the Cli is gone.
            world_.SetLoadProgress([this](size_t done, size_t total) {
                // A count of 0 opens the display with the total, and the same call then goes on to
                // report it as the first update.
                if (done == 0) progress_.BeginLoad(total);
                progress_.Update(static_cast<double>(done), static_cast<long>(done));
            });
            ok = world_.LoadScenario(c.text, &why);
            world_.SetLoadProgress(nullptr);
            // Reached whether or not the scenario loaded, so the display is closed in both cases.
            progress_.End();
            break;
        case Command::Create:
            ok = world_.Create(c.names[0], c.text, c.vec, &why) != nullptr;
            // Puts the wanted name in front of the world's reason.
            if (!ok) why = "cannot create " + Shown(c.names[0]) + ": " + why;
            break;
        case Command::Delete:
            world_.RequestDelete(v);
            break;
        case Command::Dt:
            world_.SetStepLength(c.number);
            break;
        case Command::Step:
            ok = steps(static_cast<long>(c.count));
            break;
        case Command::Run: {
            // As the world's own run: at least one step, and a last one that
            // may go a little past the end.
            double n = c.number > 0 ? std::max(1.0, std::ceil(c.number / world_.StepLength() - 1e-9)) : 0;
            // A run of 1 s with 0.3 s steps gives ceil(3.33) = 4 steps and ends at 1.2 s. The 1e-9
            // taken off first stops a tiny rounding excess from adding a step, and max keeps a
            // very short run at one. Comparing before the cast matters, as a double beyond the
            // range of long has no defined conversion.
            if (n > kMaxSteps)
                return fail("run " + Shown(c.text) + " would take " + fmt::Num(n) + " steps of " +
                            fmt::Num(world_.StepLength()) + " s; a run takes at most " +
                            std::to_string(kMaxSteps) + " steps: set a longer step (dt) or run in parts");
            ok = steps(static_cast<long>(n));
            break;
        }
        case Command::Key: {
            // Both flags mean a full stroke, press alone means down, and anything else counts as a
            // release.
            World::Stroke stroke = c.press && c.release ? World::Stroke::PressAndRelease
                                   : c.press            ? World::Stroke::Press
                                                        : World::Stroke::Release;
            world_.PressKey(v, c.key, c.held, stroke);
            break;
        }
        case Command::Move: {
            VECTOR3 pos = c.vec;
            // A second name means that the position is given in that vessel's frame. It is rotated
            // and shifted into the global frame, and the result is tested again because adding two
            // allowed positions can exceed the bound.
            if (named.size() == 2) {
                pos = mul(named[1]->rot, pos) + named[1]->pos;
                if (!WithinBounds(pos, kMaxDistance))
                    return fail("a position lies from -" + fmt::Num(kMaxDistance) + " to " +
                                fmt::Num(kMaxDistance) + " on each axis");
            }
            world_.Move(v, pos);
            break;
        }
        case Command::Spin:
            world_.Spin(v, c.vec);
            break;
        case Command::Thrust:
            // Refuses a group without thrusters and lists the ones the vessel does have, before
            // any level is set.
            if (std::none_of(v->groups.begin(), v->groups.end(),
                             [&](const GroupRec& g) { return g.type == c.group && !g.members.empty(); }))
                return fail(v->name + " has no thruster group " + GroupName(c.group) +
                            "; its groups: " + GroupsOf(*v));
            world_.SetThrusterGroupLevel(v, c.group, c.number);
            break;
        case Command::Dock:
            // Each port belongs to the name at the same index: ports[0] to v, ports[1] to
            // named[1].
            ok = world_.Dock(v, c.ports[0], named[1], c.ports[1], &why);
            break;
        case Command::Undock:
            ok = world_.Undock(v, c.ports[0], &why);
            break;
        case Command::Focus:
            world_.SetFocus(v);
            break;
        case Command::Seed:
            world_.Seed(static_cast<uint64_t>(c.count));
            break;
        case Command::Trace:
            // No name means the setting is for the world as a whole.
            if (v != nullptr)
                world_.SetTrace(v, c.on);
            else
                world_.SetTrace(c.on);
            break;
        case Command::Save:
            ok = world_.SaveScenario(c.text, &why);
            break;
        case Command::DrawWorld:
        case Command::DrawHud:
            // Only the chosen picture is made, so v is not touched for a world picture, where it
            // may be null. An empty list of names stands for all vessels.
            ok = world_.WriteWhole(c.text,
                                   c.kind == Command::DrawWorld ? WorldPicture(world_, named)
                                                                : HudPicture(v->name, world_.PaintHud(v)),
                                   &why);
            // Where it went, for whoever wants to look at it.
            if (ok) out_ << "picture: " << c.text << "\n";
            break;
        case Command::Print:
            ok = Print(c, named, &why);
            break;
    }
    // Deletions come before the warnings are taken so that what they report is included, and the
    // output is flushed so that warnings appear after it. Warnings are taken even without a stream
    // to write them to.
    world_.FlushDeletions();
    out_.flush();
    for (const std::string& note : world_.TakeWarnings())
        if (warnings_ != nullptr) *warnings_ << "warning: " << note << "\n";
    if (!ok) return fail(why);
    return true;
}

// Writes one print form to the output. Run has already resolved the names, so a form that needs a
// vessel can use v unchecked; the trace and key forms must go by c.names[0] instead, as v may be
// null there. Returns false, with *why set, only when a trace is asked for under an unknown name.
bool Cli::Print(const Command& c, const std::vector<Vessel*>& named, std::string* why) {
    Vessel* v = named.empty() ? nullptr : named[0];
    switch (c.print) {
        case Command::Names:
            out_ << "vessels:";
            for (Vessel* each : world_.Vessels()) out_ << " " << each->name;
            out_ << "\n";
            break;
        case Command::Where: {
            Vessel* frame = named.size() == 2 ? named[1] : nullptr;
            // Takes the offset between the two vessels and turns it into the frame's axes with the
            // transpose, which for a rotation is the inverse. With the frame vessel unrotated at
            // (10, 0, 0), a vessel at (12, 0, 0) gives 2 0 0.
            VECTOR3 p = frame ? mul(Transpose(frame->rot), v->pos - frame->pos) : v->pos;
            // Rounds to hundredths, so 1.236 becomes 1.24. The added 0.0 turns a negative zero, as
            // from -0.001, into plain zero.
            auto cm = [](double x) { return fmt::Num(std::round(x * 100) / 100 + 0.0); };
            out_ << v->name << " at " << cm(p.x) << " " << cm(p.y) << " " << cm(p.z) << " m"
                 << (frame ? " in " + frame->name + "'s frame" : std::string()) << "\n";
            break;
        }
        // Texts made only of blanks are left out and the others are trimmed, unlike the full form
        // below, which gives every text a line.
        case Command::HudBrief:
            for (const HudText& t : world_.PaintHud(v))
                if (!text::Trim(t.text).empty()) out_ << v->name << " HUD: " << text::Trim(t.text) << "\n";
            break;
        case Command::Vessels: {
            // Numbers the vessels by their place in the list, starting at 0.
            int i = 0;
            for (Vessel* each : world_.Vessels())
                out_ << i++ << " " << each->name << " " << each->className << "\n";
            break;
        }
        case Command::FocusName:
            // Prints an empty line when no vessel has the focus.
            out_ << (world_.Focus() ? world_.Focus()->name : std::string()) << "\n";
            break;
        case Command::Debug: {
            // The length is capped at the buffer's size in case no terminating zero is found.
            std::string text(world_.DebugLine(), strnlen(world_.DebugLine(), OAPI_DEBUGSTRING_SIZE));
            out_ << (text.empty() ? "debug:" : "debug: " + text) << "\n";
            break;
        }
        case Command::TraceLines: {
            // A vessel that deleted itself still shows what it did last.
            std::vector<std::string> lines;
            // Asks by name, and here an unknown name first shows up, because Run let it through
            // without a lookup.
            if (!world_.TakeTrace(c.names[0], &lines)) {
                *why = "no vessel named " + Shown(c.names[0]);
                return false;
            }
            for (const std::string& t : lines) out_ << t << "\n";
            break;
        }
        case Command::Hud:
            // The separating blank is written only with a text, so an empty one leaves no trailing
            // space.
            for (const HudText& t : world_.PaintHud(v))
                out_ << t.x << " " << t.y << (t.text.empty() ? "" : " " + t.text) << "\n";
            break;
        case Command::State:
            // Looking at the state leaves the trace as it was.
            out_ << world_.StateBlock(v, false);
            break;
        case Command::Definition:
        case Command::Streams:
            for (const std::string& line :
                 c.print == Command::Streams ? DescribeStreams(*v) : DescribeDefinition(world_, *v))
                out_ << line << "\n";
            break;
        // Run has made sure that the name is a live vessel or has answers waiting, so no check is
        // needed here. With no answers nothing is printed.
        case Command::Keys:
            // Also for a vessel that went on a key, as the boarding unit does.
            for (const std::string& k : world_.TakeKeyAnswers(c.names[0])) out_ << k << "\n";
            break;
    }
    return true;
}

}  // namespace host
