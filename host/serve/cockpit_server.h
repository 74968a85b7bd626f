// The live cockpit over HTTP: the page's files, and the API that the page
// and scripts use. The server's threads never touch the world: they ask the
// cockpit's simulation thread and read its snapshots.
#ifndef HOST_SERVE_COCKPIT_SERVER_H
#define HOST_SERVE_COCKPIT_SERVER_H

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "cockpit.h"
#include "request_guard.h"

namespace httplib {
class Server;
}

namespace host {

class CockpitServer {
public:
    struct Config {
        ListenPoint at;          // port 0: the system picks one
        std::string pageFolder;  // the page's files
        size_t maxBody = 64 * 1024;
        int maxStreams = 4;  // state streams open at once
        // How long a request waits for the simulation thread to answer.
        std::chrono::seconds answerWithin{300};
    };

    CockpitServer(Cockpit& cockpit, Config config);
    ~CockpitServer();
    CockpitServer(const CockpitServer&) = delete;
    CockpitServer& operator=(const CockpitServer&) = delete;

    // Takes the address and port; false, with *why, when it cannot.
    bool Bind(std::string* why);
    // The port bound (the one picked, for port 0).
    int Port() const { return config_.at.port; }
    // Answers requests on threads of its own, until Stop.
    void Start();
    void Stop();

private:
    void Routes();

    Cockpit& cockpit_;
    Config config_;
    std::unique_ptr<httplib::Server> http_;
    std::thread listener_;
    std::atomic<int> streams_{0};
};

}  // namespace host

#endif
