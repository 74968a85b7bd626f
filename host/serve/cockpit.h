// The simulation side of the live cockpit. One thread, the one that calls
// Run, owns the world: it runs the tasks that the server's threads hand in,
// in the order given, steps the world while time runs, and publishes the
// state as JSON snapshots that any thread may read or wait for.
#ifndef HOST_SERVE_COCKPIT_H
#define HOST_SERVE_COCKPIT_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"
#include "cockpit_state.h"
#include "world.h"

namespace host {

class Cockpit {
public:
    using Clock = std::chrono::steady_clock;

    struct Options {
        // While time runs, the state is published at most this often, and
        // the state and the picture take at most these shares of the
        // simulation thread's own time (what it worked and slept): in a
        // large world they come less often.
        std::chrono::milliseconds publishEvery{100};
        double publishShare = 0.02;
        double pictureShare = 0.03;
        // Tasks that may wait at once; more are refused.
        size_t maxWaiting = 256;
        // The focus vessel's trace lines kept for the page.
        size_t traceKept = 200;
    };

    struct Snapshot {
        uint64_t version = 0;
        double time = 0;
        std::string json;
    };

    struct CommandResult {
        enum Outcome { Done, Failed, Malformed, OutsideRoot } outcome = Done;
        std::string output;                 // what the command printed
        std::vector<std::string> warnings;  // what it warned of
        std::string error;
        uint64_t version = 0;  // the first snapshot that shows its effect
    };

    // On the thread that will call Run.
    explicit Cockpit(World& world);
    Cockpit(World& world, Options options);
    ~Cockpit();
    Cockpit(const Cockpit&) = delete;
    Cockpit& operator=(const Cockpit&) = delete;

    // ---- from any thread

    // Hands a task to the simulation thread. False when refused: too many
    // wait already, or the cockpit stops.
    bool Post(std::function<void()> task);
    // Runs f on the simulation thread; the future holds its result. An
    // invalid future when refused; a broken promise when the cockpit stopped
    // before it ran.
    template <typename F>
    auto Ask(F f) -> std::future<decltype(f())> {
        using R = decltype(f());
        auto task = std::make_shared<std::packaged_task<R()>>(std::move(f));
        std::future<R> result = task->get_future();
        if (!Post([task] { (*task)(); })) return {};
        return result;
    }
    std::shared_ptr<const Snapshot> Latest() const;
    // The first snapshot newer than `version`; null when none came in time
    // or the cockpit stops.
    std::shared_ptr<const Snapshot> WaitNewer(uint64_t version, std::chrono::milliseconds timeout) const;
    // Ends Run at its next turn.
    void Stop();
    bool Stopping() const { return stopping_; }

    // ---- on the simulation thread

    // Runs until Stop, or until stopRequested (looked at often) says so.
    void Run(const std::function<bool()>& stopRequested = {});
    // One command line as a script has it, except that files it names must
    // lie inside the root. Publishes the state it leaves.
    CommandResult Command(const std::string& line);
    // Time runs or stands; speed in simulation seconds a second, 0 for as
    // fast as it goes.
    void SetRunning(bool on);
    void SetSpeed(double speed);
    // Steps as time runs, as far as is due now; what Run does each turn.
    void Advance();
    // The picture of the named vessels (all when none); null, with *why,
    // when one is not there. Shared, so that handing it out copies nothing
    // on this thread.
    std::shared_ptr<const std::string> Picture(const std::vector<std::string>& names, std::string* why);
    // The state now, as the next snapshot.
    void Publish();
    World& GetWorld() { return world_; }
    // CPU time this thread spent serving: making states and answering
    // requests, without the steps that commands asked for.
    double ServingSeconds() const { return std::chrono::duration<double>(serving_).count(); }
    const RunState& Running() const { return run_; }

private:
    // n steps in slices, publishing between them, so that a long run shows
    // live and a stop is not kept waiting.
    bool Steps(long long n, std::string* why);
    bool StepSlice(long long n, std::string* why);
    void Anchor();
    bool StopAsked() const { return stopping_ || (stopRequested_ && stopRequested_()); }
    // Whether time running may publish the next state now.
    bool PublishDue() const;
    // The thread's own time: what it worked and what it slept, not what
    // other programs kept it waiting for the cores.
    Clock::duration OwnTime() const;

    World& world_;
    Options options_;
    std::ostringstream out_, warnings_;
    Cli cli_;
    RunState run_;
    Clock::time_point anchorWall_;
    double anchorSim_ = 0;
    long long slice_ = 1;  // steps that take about a slice of time
    Clock::time_point lastPublish_;
    Clock::duration lastPublishOwn_{0};  // own time at the start of the last publish
    Clock::duration publishCost_{0};
    Clock::duration slept_{0};
    Clock::duration serving_{0};
    bool inTask_ = false;
    bool dirty_ = true;
    uint64_t changes_ = 0;
    std::string pictureKey_;
    std::shared_ptr<const std::string> picture_;
    uint64_t pictureChanges_ = ~0ull;
    Clock::duration pictureOwn_{0};  // own time at the start of the last drawing
    Clock::duration pictureCost_{0};
    std::string traceVessel_;
    std::deque<std::string> trace_;
    std::function<bool()> stopRequested_;

    std::atomic<bool> stopping_{false};
    mutable std::mutex taskMutex_;
    std::condition_variable taskReady_;
    std::deque<std::function<void()>> tasks_;

    mutable std::mutex snapMutex_;
    mutable std::condition_variable snapReady_;
    std::shared_ptr<const Snapshot> latest_;
};

}  // namespace host

#endif
