/*
 * Runs a simulated world on one thread while other threads hand it work and read its state. Run
 * loops over three things: the queued tasks, the steps now due by the wall clock, and a new
 * snapshot when something changed; then it sleeps until the next of them. Two mutexes guard all
 * that crosses threads, one for the task queue and one for the latest snapshot, and everything
 * else belongs to the simulation thread. CPU time and sleep are booked throughout, so that drawing
 * and publishing keep to their shares and slices of steps stay short.
 */
#include "cockpit.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "command_line.h"
#include "picture.h"
#include "root_path.h"
#include "text.h"

namespace host {

namespace {

// A slice of stepping between two looks at the tasks and the stop.
constexpr std::chrono::milliseconds kSlice{20};
// Idle, the loop still looks this often whether it should stop.
constexpr std::chrono::milliseconds kIdleWake{50};
// Further behind than this much real time, time running gives up catching up.
constexpr double kMaxLagSeconds = 0.5;

double Seconds(Cockpit::Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// What the simulation thread itself spent, however busy the machine: a
// share of its time must not shrink because other programs take the cores.
Cockpit::Clock::duration ThreadTime() {
    // This clock counts only the calling thread, so two readings may be subtracted only when the
    // same thread took both.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::duration_cast<Cockpit::Clock::duration>(std::chrono::seconds(t.tv_sec) +
                                                                std::chrono::nanoseconds(t.tv_nsec));
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

Cockpit::Cockpit(World& world) : Cockpit(world, Options()) {}

// cli_ writes into out_, which is declared before it and so already exists here. Publishing at
// once means Latest is not null from the start; Command relies on that.
Cockpit::Cockpit(World& world, Options options) : world_(world), options_(options), cli_(world, out_) {
    cli_.SetWarnings(&warnings_);
    Publish();
}

Cockpit::~Cockpit() { Stop(); }

bool Cockpit::Post(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> lock(taskMutex_);
        // Stop sets the flag under this same mutex, so nothing joins the queue after it and the
        // last sweep in Run finds every task left over.
        if (stopping_ || tasks_.size() >= options_.maxWaiting) return false;
        tasks_.push_back(std::move(task));
    }
    taskReady_.notify_one();
    return true;
}

std::shared_ptr<const Cockpit::Snapshot> Cockpit::Latest() const {
    std::lock_guard<std::mutex> lock(snapMutex_);
    return latest_;
}

std::shared_ptr<const Cockpit::Snapshot> Cockpit::WaitNewer(uint64_t version,
                                                            std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(snapMutex_);
    // Versions begin at 1, so a caller passing 0 gets the present snapshot at once. A slow reader
    // gets the latest one and skips those between.
    snapReady_.wait_for(lock, timeout, [&] { return stopping_ || (latest_ && latest_->version > version); });
    if (stopping_ || !latest_ || latest_->version <= version) return nullptr;
    return latest_;
}

void Cockpit::Stop() {
    {
        // Under both locks, so that no waiter misses it between its look and its wait.
        std::lock_guard<std::mutex> tasks(taskMutex_);
        // Only here are both locks held together; code that ever needs both must take them in this
        // order, or it could deadlock.
        std::lock_guard<std::mutex> snaps(snapMutex_);
        stopping_ = true;
    }
    taskReady_.notify_all();
    snapReady_.notify_all();
}

void Cockpit::Run(const std::function<bool()>& stopRequested) {
    stopRequested_ = stopRequested;
    while (!StopAsked()) {
        std::deque<std::function<void()>> batch;
        {
            std::lock_guard<std::mutex> lock(taskMutex_);
            // Taking the whole queue lets tasks run without the lock, so Post never waits for a
            // task and a task may itself post.
            batch.swap(tasks_);
        }
        for (auto& task : batch) {
            if (StopAsked()) break;
            Clock::duration cpuStart = ThreadTime();
            // While this is set, Publish leaves its cost to the sum below and StepSlice takes its
            // own off. A task of 50 ms with 40 ms of stepping adds 10 ms to serving_.
            inTask_ = true;
            task();
            inTask_ = false;
            serving_ += ThreadTime() - cpuStart;
        }
        // Tasks skipped by a stop are destroyed here, which breaks their promises and frees their
        // askers.
        batch.clear();
        if (run_.running) Advance();
        if (dirty_ && (!run_.running || PublishDue())) Publish();

        Clock::time_point wake = Clock::now() + kIdleWake;
        if (run_.running) {
            if (run_.speed <= 0) {
                wake = Clock::now();
            } else {
                // When the next step falls due.
                double after = (world_.SimTime() + world_.StepLength() - anchorSim_) / run_.speed;
                auto due = anchorWall_ +
                           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(after));
                wake = std::min(wake, due);
                Clock::time_point publish = lastPublish_ + options_.publishEvery;
                // A publish time already past is held back by its share, not by the clock; waking
                // for it would make the loop spin.
                if (dirty_ && publish > Clock::now()) wake = std::min(wake, publish);
            }
        }
        std::unique_lock<std::mutex> lock(taskMutex_);
        Clock::time_point sleep = Clock::now();
        taskReady_.wait_until(lock, wake, [&] { return stopping_ || !tasks_.empty(); });
        // Sleep uses no CPU time, so it is added up here for OwnTime.
        slept_ += Clock::now() - sleep;
    }
    // When stopRequested ended the loop, this makes Post refuse and wakes the waiting readers. It
    // must come before the queue is emptied.
    Stop();
    // What still waits will not run; its askers learn so from their futures.
    std::deque<std::function<void()>> left;
    {
        std::lock_guard<std::mutex> lock(taskMutex_);
        left.swap(tasks_);
    }
    left.clear();
    stopRequested_ = nullptr;
}

Cockpit::CommandResult Cockpit::Command(const std::string& line) {
    CommandResult result;
    // Every way out passes here, failures too, since a failed command may have changed the world
    // part way. The buffers are emptied for the next command.
    auto finish = [&](CommandResult::Outcome outcome, const std::string& why) {
        result.outcome = outcome;
        result.error = why;
        result.output = out_.str();
        result.warnings = Lines(warnings_.str());
        out_.str("");
        warnings_.str("");
        ++changes_;
        dirty_ = true;
        // Without this, steps the command took would put the world ahead of its due time, and
        // running time would stand still until the clock caught up.
        if (run_.running) Anchor();
        Publish();
        result.version = Latest()->version;
        return result;
    };
    if (line.find_first_of("\r\n") != std::string::npos)
        return finish(CommandResult::Malformed, "one command line at a time");
    host::Command c;
    std::string why;
    if (!ParseCommand(line, &c, &why)) return finish(CommandResult::Malformed, why);
    if (!CommandStaysInRoot(world_, c, &why)) return finish(CommandResult::OutsideRoot, why);
    bool ok;
    // Step and run go through Steps, to be sliced. With steps of 0.1, a run of 0.25 gives 3 steps;
    // the 1e-9 keeps a rounding error from adding one more. Other commands, and runs not above
    // zero or too long, go to cli_ whole.
    if (c.kind == host::Command::Step) {
        ok = Steps(c.count, &why);
    } else if (c.kind == host::Command::Run && c.number > 0 &&
               std::ceil(c.number / world_.StepLength() - 1e-9) <= kMaxSteps) {
        // As the run command counts them: at least one, and a last one that
        // may go a little past the end.
        ok = Steps(static_cast<long long>(std::max(1.0, std::ceil(c.number / world_.StepLength() - 1e-9))),
                   &why);
    } else {
        ok = cli_.Run(line, &why);
    }
    return finish(ok ? CommandResult::Done : CommandResult::Failed, why);
}

// n must be at least 1, as the time is divided by it.
bool Cockpit::StepSlice(long long n, std::string* why) {
    Clock::time_point start = Clock::now();
    Clock::duration cpuStart = ThreadTime();
    bool ok = cli_.Run("step " + std::to_string(n), why);
    // Steps a command asked for are the world's time, not the serving's.
    if (inTask_) serving_ -= ThreadTime() - cpuStart;
    double each = Seconds(Clock::now() - start) / static_cast<double>(n);
    // Aim the next slice at the slice's length, growing at most tenfold.
    double fits = each > 0 ? Seconds(kSlice) / each : 1e9;
    // Ten steps in 5 ms make 0.5 ms each, so 40 fit in 20 ms, within the limit of 100.
    slice_ = std::clamp(static_cast<long long>(fits), 1LL, std::max(1LL, n * 10));
    ++changes_;
    dirty_ = true;
    return ok;
}

bool Cockpit::Steps(long long n, std::string* why) {
    long long done = 0;
    while (done < n) {
        long long k = std::min(n - done, slice_);
        if (!StepSlice(k, why)) return false;
        done += k;
        // A stop that comes after the last slice does not turn a finished run into a failure.
        if (done < n && StopAsked()) {
            *why = "stopped after " + std::to_string(done) + " of " + std::to_string(n) +
                   " steps: the server is shutting down";
            return false;
        }
        if (PublishDue()) Publish();
    }
    return true;
}

Cockpit::Clock::duration Cockpit::OwnTime() const { return ThreadTime() + slept_; }

// Both limits must be met. A publish that cost 4 ms, at a share of 0.02, holds the next back for
// 200 ms of own time.
bool Cockpit::PublishDue() const {
    if (Clock::now() - lastPublish_ < options_.publishEvery) return false;
    double since = std::chrono::duration<double>(OwnTime() - lastPublishOwn_).count();
    return std::chrono::duration<double>(publishCost_).count() <= options_.publishShare * since;
}

// Due time is counted from this pair, so it is set anew whenever speed, running or the world's
// time changes by other means than Advance.
void Cockpit::Anchor() {
    anchorWall_ = Clock::now();
    anchorSim_ = world_.SimTime();
}

void Cockpit::SetRunning(bool on) {
    if (on && !run_.running) run_.error.clear();
    run_.running = on;
    Anchor();
    dirty_ = true;
}

void Cockpit::SetSpeed(double speed) {
    // Negative values and NaN become 0 as well, which means as fast as it goes.
    run_.speed = speed > 0 ? speed : 0;
    Anchor();
    dirty_ = true;
}

void Cockpit::Advance() {
    if (!run_.running) return;
    Clock::time_point start = Clock::now();
    do {
        long long n = slice_;
        if (run_.speed > 0) {
            double due = anchorSim_ + run_.speed * Seconds(Clock::now() - anchorWall_);
            double behind = due - world_.SimTime();
            // At speed 4 the limit is 2 simulated seconds. The backlog is dropped and one step is
            // still taken, so a slow world keeps moving.
            if (behind > run_.speed * kMaxLagSeconds) {
                // Too slow a world for this speed: go on from here.
                Anchor();
                behind = world_.StepLength();
            }
            // With steps of 0.1 and 0.25 due, 2 are taken; the anchor stays, so the remaining 0.05
            // counts next time.
            double count = std::floor(behind / world_.StepLength() + 1e-9);
            if (count < 1) return;
            n = std::min(n, static_cast<long long>(count));
        }
        std::string why;
        if (!StepSlice(n, &why)) {
            // A failed step halts time; the error stays in run_, which goes into the snapshots,
            // until time is started again.
            run_.running = false;
            run_.error = why;
            return;
        }
    } while (Clock::now() - start < kSlice && !StopAsked());
}

std::shared_ptr<const std::string> Cockpit::Picture(const std::vector<std::string>& names, std::string* why) {
    std::vector<Vessel*> vessels;
    std::string key;
    for (const std::string& name : names) {
        Vessel* v = world_.Find(name);
        if (v == nullptr) {
            *why = "no vessel named " + text::Shown(name);
            return nullptr;
        }
        vessels.push_back(v);
        key += v->name + "\n";
    }
    // A picture of the same vessels not long ago stands in for a new one
    // when drawing takes more than its share of the time.
    Clock::duration cpuStart = ThreadTime();
    Clock::duration own = OwnTime();
    double since = std::chrono::duration<double>(own - pictureOwn_).count();
    // A drawing that cost 30 ms, at a share of 0.03, is reused for 1 s of own time even if the
    // world changed. Other vessels, or the same in another order, make another key and are drawn
    // anew.
    bool fresh = pictureChanges_ == changes_ ||
                 std::chrono::duration<double>(pictureCost_).count() > options_.pictureShare * since;
    if (pictureKey_ != key || !fresh) {
        picture_ = std::make_shared<const std::string>(WorldPicture(world_, vessels));
        pictureKey_ = key;
        pictureChanges_ = changes_;
        pictureOwn_ = own;
        pictureCost_ = ThreadTime() - cpuStart;
    }
    return picture_;
}

void Cockpit::Publish() {
    Clock::duration cpuStart = ThreadTime();
    lastPublishOwn_ = OwnTime();
    Vessel* focus = world_.Focus();
    if (focus == nullptr) {
        traceVessel_.clear();
        trace_.clear();
    } else {
        if (focus->name != traceVessel_) {
            traceVessel_ = focus->name;
            trace_.clear();
        }
        // Lines go in at the front and the surplus falls off the back; a change of focus starts an
        // empty trace.
        for (std::string& line : world_.TakeTrace(focus)) trace_.push_front(std::move(line));
        while (trace_.size() > options_.traceKept) trace_.pop_back();
    }
    auto snap = std::make_shared<Snapshot>();
    {
        std::lock_guard<std::mutex> lock(snapMutex_);
        // The lock is not held while the JSON is made, so readers need not wait for it. The number
        // stays right because only the simulation thread publishes.
        snap->version = latest_ ? latest_->version + 1 : 1;
    }
    snap->time = world_.SimTime();
    snap->json = JsonText(StateDocument(world_, run_, snap->version, traceVessel_, trace_));
    {
        std::lock_guard<std::mutex> lock(snapMutex_);
        latest_ = std::move(snap);
    }
    snapReady_.notify_all();
    lastPublish_ = Clock::now();
    publishCost_ = ThreadTime() - cpuStart;
    if (!inTask_) serving_ += publishCost_;
    dirty_ = false;
}

}  // namespace host
