#include "run_guard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#ifdef _WIN32
#include <io.h>
#else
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

std::string FormatProgress(double done, double total, double stepsPerSecond, double secondsLeft, int width) {
    double part = total > 0 ? std::clamp(done / total, 0.0, 1.0) : 1.0;
    width = std::max(width, 1);
    int full = static_cast<int>(part * width);
    std::string bar = "[" + std::string(static_cast<size_t>(full), '#') +
                      std::string(static_cast<size_t>(width - full), '.') + "]";
    char text[160];
    long left = secondsLeft > 0 && std::isfinite(secondsLeft) ? std::lround(secondsLeft) : 0;
    std::snprintf(text, sizeof text, " %3d%%  t %.1f of %.1f s  %.0f steps/s  ends in %ld:%02ld",
                  static_cast<int>(part * 100), done, total, std::max(stepsPerSecond, 0.0), left / 60,
                  left % 60);
    return bar + text;
}

std::string FormatLoadProgress(size_t done, size_t total, double secondsLeft, int width) {
    double part = total > 0 ? std::clamp(static_cast<double>(done) / total, 0.0, 1.0) : 1.0;
    width = std::max(width, 1);
    int full = static_cast<int>(part * width);
    std::string bar = "[" + std::string(static_cast<size_t>(full), '#') +
                      std::string(static_cast<size_t>(width - full), '.') + "]";
    char text[160];
    long left = secondsLeft > 0 && std::isfinite(secondsLeft) ? std::lround(secondsLeft) : 0;
    std::snprintf(text, sizeof text, " %3d%%  loading: %llu of %llu vessels  ends in %ld:%02ld",
                  static_cast<int>(part * 100), static_cast<unsigned long long>(done),
                  static_cast<unsigned long long>(total), left / 60, left % 60);
    return bar + text;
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

void Progress::Update(double simNow, long stepsDone) {
    if (terminal_ == nullptr) return;
    Clock::time_point now = Clock::now();
    double running = std::chrono::duration<double>(now - began_).count();
    // A short run says nothing; a long one is redrawn five times a second.
    if (running < showAfter_ || (shown_ && std::chrono::duration<double>(now - drawn_).count() < 0.2)) return;
    double done = simNow - start_, total = end_ - start_;
    double rate = stepsDone / running;
    double left = done > 0 ? running * (total - done) / done : 0;
    std::string line =
        loading_ ? FormatLoadProgress(static_cast<size_t>(simNow), static_cast<size_t>(end_), left, 30)
                 : FormatProgress(done, total, rate, left, 30);
    width_ = std::max(width_, line.size());
    *terminal_ << "\r" << line << std::flush;
    shown_ = true;
    drawn_ = now;
}

void Progress::End() {
    if (terminal_ != nullptr && shown_) *terminal_ << "\r" << std::string(width_, ' ') << "\r" << std::flush;
    shown_ = false;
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
    for (long i = 0; i < n; ++i) {
        kept_.resize(world.Vessels().size());
        for (size_t k = 0; k < kept_.size(); ++k) {
            const Vessel& v = *world.Vessels()[k];
            Kept& s = kept_[k];
            s.id = v.id;
            s.pos = v.pos;
            s.posLow = v.posLow;
            s.vel = v.vel;
            s.angVel = v.angVel;
            s.rot = v.rot;
            s.emptyMass = v.emptyMass;
            s.propellant.clear();
            for (const PropellantRec& p : v.propellants) s.propellant.push_back(p.mass);
        }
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
        std::string bad;
        for (Vessel* v : world.Vessels()) {
            const char* what = NotFinite(*v);
            if (what == nullptr) continue;
            if (bad.empty())
                bad = v->name + "'s " + what + " would no longer be a finite number at t " +
                      fmt::Num(world.SimTime()) + " s; the run stops there";
            auto was = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& s) { return s.id == v->id; });
            if (was != kept_.end()) {
                v->pos = was->pos;
                v->posLow = was->posLow;
                v->vel = was->vel;
                v->angVel = was->angVel;
                v->rot = was->rot;
                v->emptyMass = was->emptyMass;
                for (size_t p = 0; p < v->propellants.size() && p < was->propellant.size(); ++p)
                    v->propellants[p].mass = was->propellant[p];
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
