// Running the world for a person at a terminal: steps that stop where a
// vessel's motion would no longer be a number, and a progress bar for the
// long runs. What may be given to a vessel is in bounds.h.
#ifndef HOST_RUN_GUARD_H
#define HOST_RUN_GUARD_H

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "bounds.h"
#include "world.h"

namespace host {

// Whether the process's standard error is a terminal.
bool StderrIsTerminal();

// How many columns the terminal on standard error has now, as the terminal
// says (it changes when the window does); 0 when it cannot say.
int StderrColumns();

// One line that tells how far a run has come: a bar of `width` cells, the
// simulation time done of the total, the speed in steps per second and the
// wall-clock seconds still to go.
std::string FormatProgress(double done, double total, double stepsPerSecond, double secondsLeft, int width);

// The same for the load of a scenario: vessels made of the total.
std::string FormatLoadProgress(size_t done, size_t total, double secondsLeft, int width);

// The same lines made to fit a terminal of `columns` columns: shorter than
// the width, so that the cursor never reaches the last column, where a
// terminal wraps; the bar narrows first, then the least needed parts go
// (the speed, the times, the time left), and on a terminal too narrow for
// a percentage the line is empty.
std::string ProgressLine(double done, double total, double stepsPerSecond, double secondsLeft, int columns);
std::string LoadProgressLine(size_t done, size_t total, double secondsLeft, int columns);

// The bar on a terminal: shown only once a run has taken a while, redrawn
// a few times a second in place, each time as wide as the terminal is then
// (columns() says, the terminal on standard error when not given; 80 when
// it cannot say), and wiped when the run ends. Silent without a terminal.
class Progress {
public:
    explicit Progress(std::ostream* terminal, double showAfterSeconds = 1.0,
                      std::function<int()> columns = StderrColumns)
        : terminal_(terminal), showAfter_(showAfterSeconds), columns_(std::move(columns)) {}
    void Begin(double simStart, double simEnd);
    void Update(double simNow, long stepsDone);
    // A load instead of a run: Update then counts the vessels made.
    void BeginLoad(size_t vessels);
    void End();

private:
    using Clock = std::chrono::steady_clock;
    int Columns() const;
    // What clears the line on the terminal now, the cursor at its start.
    std::string Wipe(int columns) const;
    std::ostream* terminal_;
    double showAfter_;
    std::function<int()> columns_;
    double start_ = 0, end_ = 0;
    Clock::time_point began_, drawn_;
    bool shown_ = false;
    bool loading_ = false;
    size_t lineWidth_ = 0;  // of the line on the terminal now
    int lineColumns_ = 0;   // the terminal's width when it was drawn
};

// Runs n steps. A step after which a vessel's position, velocity, rotation,
// angular velocity or masses are no longer finite numbers puts that vessel
// back as it was and ends the run: false, with *error naming the vessel and
// the time. The steps are guarded (World::SetGuarded): what the integrator
// writes is looked at as it is written, and the motion before the step is
// kept only of the vessels that may need it, so that nothing is copied of
// the others.
class GuardedRun {
public:
    bool Step(World& world, long n, Progress* progress, std::string* error);
};

}  // namespace host

#endif
