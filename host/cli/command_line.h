// One command line of a script or of -e, read without a world: the command,
// its words checked and its numbers, keys and groups read. What needs the
// world (which vessels there are, what they have) is the runner's to check.
#ifndef HOST_COMMAND_LINE_H
#define HOST_COMMAND_LINE_H

#include <string>
#include <vector>

#include "hostapi.h"

namespace host {

// The most steps that one step or run command takes.
constexpr long kMaxSteps = 100000000;

struct Command {
    enum Kind {
        None,  // a blank line or a comment
        Echo,
        Scenario,
        Create,
        Delete,
        Dt,
        Step,
        Run,
        Key,
        Move,
        Spin,
        Thrust,
        Dock,
        Undock,
        Focus,
        Seed,
        Trace,
        Save,
        DrawWorld,
        DrawHud,
        Print,
    };
    enum PrintForm {
        Vessels,
        Names,
        Where,
        FocusName,
        Debug,
        Hud,
        HudBrief,
        State,
        TraceLines,
        Definition,
        Streams,
        Keys
    };

    Kind kind = None;
    PrintForm print = Vessels;
    // The vessels it names, as written: NAME, then OTHER or B; create's
    // NAME; trace's NAME, if any; draw world's, one a picture.
    std::vector<std::string> names;
    // echo's text, create's CLASS, run's S as written, a scenario, save or
    // picture file
    std::string text;
    VECTOR3 vec{0, 0, 0};   // create's and move's position, spin's rate
    double number = 0;      // dt's and run's seconds, thrust's level
    long long count = 1;    // step's N, seed's N (long is 32 bits on Windows)
    int ports[2] = {0, 0};  // dock's A and B ports, undock's port
    THGROUP_TYPE group = THGROUP_MAIN;
    DWORD key = 0;
    std::vector<DWORD> held;  // modifiers, in the order given
    bool press = true, release = true;
    bool on = true;  // trace on
};

// Reads one line. False with *error (what is wrong, words shown as
// Shown shows them) when it is no command or its words do not fit it.
bool ParseCommand(const std::string& line, Command* out, std::string* error);

// The line without a trailing comment: a # that begins the line, or a #
// standing alone as a word and what follows it ("run 5 # to the end").
// A word that begins with # ("#30", a scan code) is not a comment.
std::string StripComment(const std::string& line);

}  // namespace host

#endif
