#include "run_guard.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include "value_text.h"

namespace host {

bool StderrIsTerminal() {
#ifdef _WIN32
    return _isatty(2) != 0;
#else
    return isatty(2) != 0;
#endif
}

int StderrColumns() {
#ifdef _WIN32
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
#else
    winsize size{};
    if (ioctl(2, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
#endif
}

namespace {

// The parts of a progress line after its bar, in the order shown, and
// which of them a narrow terminal does without first.
struct LineParts {
    std::string percent;
    std::vector<std::string> rest;  // each with the two blanks before it
    std::vector<size_t> dropOrder;  // indices into rest
};

std::string Bar(double part, int width) {
    int full = static_cast<int>(part * width);
    return "[" + std::string(static_cast<size_t>(full), '#') +
           std::string(static_cast<size_t>(width - full), '.') + "]";
}

std::string Join(const LineParts& p, const std::vector<bool>& kept) {
    std::string text = p.percent;
    for (size_t i = 0; i < p.rest.size(); ++i)
        if (kept[i]) text += p.rest[i];
    return text;
}

std::string Printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printed(const char* format, ...) {
    char text[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

double Part(double done, double total) { return total > 0 ? std::clamp(done / total, 0.0, 1.0) : 1.0; }

std::string EndsIn(double secondsLeft) {
    long left = secondsLeft > 0 && std::isfinite(secondsLeft) ? std::lround(secondsLeft) : 0;
    return Printed("  ends in %ld:%02ld", left / 60, left % 60);
}

LineParts RunParts(double done, double total, double stepsPerSecond, double secondsLeft) {
    return LineParts{Printed(" %3d%%", static_cast<int>(Part(done, total) * 100)),
                     {Printed("  t %.1f of %.1f s", done, total),
                      Printed("  %.0f steps/s", std::max(stepsPerSecond, 0.0)), EndsIn(secondsLeft)},
                     {1, 0, 2}};
}

LineParts LoadParts(size_t done, size_t total, double secondsLeft) {
    double part = Part(static_cast<double>(done), static_cast<double>(total));
    return LineParts{Printed(" %3d%%", static_cast<int>(part * 100)),
                     {Printed("  loading: %llu of %llu vessels", static_cast<unsigned long long>(done),
                              static_cast<unsigned long long>(total)),
                      EndsIn(secondsLeft)},
                     {1, 0}};
}

// The widest bar that leaves room for the parts, up to kMostBar cells; the
// parts go one by one while it would be narrower than kLeastBar.
std::string Fit(double part, const LineParts& p, int columns) {
    const int kMostBar = 30, kLeastBar = 10;
    const int room = columns - 1;  // the last column stays free
    std::vector<bool> kept(p.rest.size(), true);
    std::string text = Join(p, kept);
    for (size_t next = 0; room - 2 - static_cast<int>(text.size()) < kLeastBar && next < p.dropOrder.size();
         ++next) {
        kept[p.dropOrder[next]] = false;
        text = Join(p, kept);
    }
    int bar = std::min(kMostBar, room - 2 - static_cast<int>(text.size()));
    if (bar >= 1) return Bar(part, bar) + text;
    // No room for a bar: the percentage alone, without its blanks.
    text = p.percent.substr(p.percent.find_first_not_of(' '));
    return static_cast<int>(text.size()) <= room ? text : std::string();
}

}  // namespace

std::string FormatProgress(double done, double total, double stepsPerSecond, double secondsLeft, int width) {
    LineParts p = RunParts(done, total, stepsPerSecond, secondsLeft);
    return Bar(Part(done, total), std::max(width, 1)) + Join(p, std::vector<bool>(p.rest.size(), true));
}

std::string FormatLoadProgress(size_t done, size_t total, double secondsLeft, int width) {
    LineParts p = LoadParts(done, total, secondsLeft);
    return Bar(Part(static_cast<double>(done), static_cast<double>(total)), std::max(width, 1)) +
           Join(p, std::vector<bool>(p.rest.size(), true));
}

std::string ProgressLine(double done, double total, double stepsPerSecond, double secondsLeft, int columns) {
    return Fit(Part(done, total), RunParts(done, total, stepsPerSecond, secondsLeft), columns);
}

std::string LoadProgressLine(size_t done, size_t total, double secondsLeft, int columns) {
    return Fit(Part(static_cast<double>(done), static_cast<double>(total)),
               LoadParts(done, total, secondsLeft), columns);
}

int Progress::Columns() const {
    int columns = columns_ ? columns_() : 0;
    // A terminal that cannot say is taken for the usual 80 columns.
    return columns > 0 ? columns : 80;
}

void Progress::Begin(double simStart, double simEnd) {
    start_ = simStart;
    end_ = simEnd;
    began_ = drawn_ = Clock::now();
    shown_ = false;
    loading_ = false;
}

void Progress::BeginLoad(size_t vessels) {
    Begin(0, static_cast<double>(vessels));
    loading_ = true;
}

std::string Progress::Wipe(int columns) const {
    size_t blanks = std::min(lineWidth_, static_cast<size_t>(columns - 1));
#ifndef _WIN32
    // A window made narrower since the line was drawn cut it at its new
    // edge, the last column included. Blanks up to that column, then a
    // carriage return before the terminal wraps, clear it all. (A Windows
    // console wraps as soon as its last column is written.)
    if (columns < lineColumns_) blanks = static_cast<size_t>(columns);
#endif
    return blanks == 0 ? "\r" : "\r" + std::string(blanks, ' ') + "\r";
}

void Progress::Update(double simNow, long stepsDone) {
    if (terminal_ == nullptr) return;
    Clock::time_point now = Clock::now();
    double running = std::chrono::duration<double>(now - began_).count();
    // A short run says nothing; a long one is redrawn five times a second.
    if (running < showAfter_ || (shown_ && std::chrono::duration<double>(now - drawn_).count() < 0.2)) return;
    double done = simNow - start_, total = end_ - start_;
    double rate = stepsDone / running;
    double left = done > 0 ? running * (total - done) / done : 0;
    // Asked at every redraw: the window may have changed since the last.
    const int columns = Columns();
    std::string line =
        loading_ ? LoadProgressLine(static_cast<size_t>(simNow), static_cast<size_t>(end_), left, columns)
                 : ProgressLine(done, total, rate, left, columns);
    *terminal_ << Wipe(columns) << line << std::flush;
    lineWidth_ = line.size();
    lineColumns_ = columns;
    shown_ = true;
    drawn_ = now;
}

void Progress::End() {
    if (terminal_ != nullptr && shown_) *terminal_ << Wipe(Columns()) << std::flush;
    shown_ = false;
    lineWidth_ = 0;
    lineColumns_ = 0;
}

namespace {

bool Finite(const VECTOR3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// What of a vessel's motion is not a number any more, or null.
const char* NotFinite(const Vessel& v) {
    if (!Finite(v.pos)) return "position";
    if (!Finite(v.vel)) return "velocity";
    const double* m = &v.rot.m11;
    for (int i = 0; i < 9; ++i)
        if (!std::isfinite(m[i])) return "rotation";
    if (!Finite(v.angVel)) return "angular velocity";
    if (!std::isfinite(v.emptyMass)) return "mass";
    for (const PropellantRec& p : v.propellants)
        if (!std::isfinite(p.mass)) return "propellant";
    return nullptr;
}

}  // namespace

bool GuardedRun::Step(World& world, long n, Progress* progress, std::string* error) {
    struct Guarded {
        World& world;
        ~Guarded() { world.SetGuarded(false); }
    } guarded{world};
    world.SetGuarded(true);
    for (long i = 0; i < n; ++i) {
        world.Step(1);
        // A body that could not take the step to the host's accuracy stood
        // still; the run stops before the world goes on without it.
        if (!world.RefusedSteps().empty()) {
            if (error)
                *error = "at t " + fmt::Num(world.SimTime()) + " s " +
                         DescribeRefusal(world.RefusedSteps().front(), world.LastStep()) +
                         "; the run stops there";
            return false;
        }
        // Only the vessels the step kept can have lost their numbers: every
        // change of a vessel's motion keeps it, but the integrator's, which
        // keeps those it leaves without numbers. A vessel made during the
        // step is kept by the changes that place it.
        std::string bad;
        int badIndex = -1;
        for (size_t k = 0; k < world.KeptCount(); ++k) {
            const World::KeptMotion& was = world.Kept(k);
            Vessel* v = world.ById(was.id);
            const char* what = v != nullptr ? NotFinite(*v) : nullptr;
            if (what == nullptr) continue;
            // The message names the first of them in index order.
            int index = world.IndexOf(v);
            if (badIndex < 0 || index < badIndex) {
                badIndex = index;
                bad = v->name + "'s " + what + " would no longer be a finite number at t " +
                      fmt::Num(world.SimTime()) + " s; the run stops there";
            }
            world.Changing(v);
            if (v->id < world.FirstIdOfStep()) {
                was.PutBack(*v);
            } else {
                // Made during the step: nothing to go back to but rest.
                v->pos = v->posLow = v->vel = v->angVel = _V(0, 0, 0);
                v->rot = _M(1, 0, 0, 0, 1, 0, 0, 0, 1);
            }
            if (!std::isfinite(v->emptyMass)) v->emptyMass = 1.0;
            for (PropellantRec& p : v->propellants)
                if (!std::isfinite(p.mass)) p.mass = 0;
        }
        if (!bad.empty()) {
            if (error) *error = bad;
            return false;
        }
        if (progress) progress->Update(world.SimTime(), i + 1);
    }
    return true;
}

}  // namespace host
