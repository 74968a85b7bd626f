/*
 * Turns the --serve text into a listening cockpit and keeps it up until a signal ends it. The
 * address is parsed, a token is made when it is not loopback, and the port is bound and announced
 * before the commands run, so an address that cannot be used fails before they have any effect.
 * Only when they return 0 is the world published and the server started. The signal handler and
 * the serving loop share one flag.
 */
#include "serve_main.h"

#include <cctype>
#include <csignal>

#include "cockpit.h"
#include "cockpit_server.h"
#include "request_guard.h"
#include "text.h"

namespace host {

namespace {

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void OnStopSignal(int) { stopSignal = 1; }

// At most five digits keep p at 99999 or less, so the sum cannot overflow; 65536 passes that test
// and fails the range check. *port is written only on success.
bool ParsePort(const std::string& text, int* port) {
    if (text.empty() || text.size() > 5) return false;
    int p = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        p = p * 10 + (c - '0');
    }
    if (p > 65535) return false;
    *port = p;
    return true;
}

}  // namespace

bool ParseListenAddress(const std::string& text, std::string* address, int* port, std::string* why) {
    auto fail = [&]() {
        if (why)
            *why =
                "--serve takes [ADDR:]PORT, PORT from 0 to 65535 (0: any free port), ADDR an address "
                "of this machine ([V6] for IPv6), not " +
                text::Shown(text);
        return false;
    };
    std::string host = "127.0.0.1", portText = text;
    if (!text.empty() && text[0] == '[') {
        size_t close = text.find("]:");
        // For "[::1]:8080" close is 4: the host is "::1" and the port text starts at 6. A close of
        // 1 would be an empty "[]".
        if (close == std::string::npos || close < 2) return fail();
        host = text.substr(1, close - 1);
        portText = text.substr(close + 2);
    } else if (text.find(':') != std::string::npos) {
        size_t colon = text.find(':');
        // A second colon means an IPv6 address without brackets, whose end could not be told from
        // the port.
        if (text.find(':', colon + 1) != std::string::npos || colon == 0) return fail();
        host = text.substr(0, colon);
        portText = text.substr(colon + 1);
    }
    for (char c : host)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == ':' || c == '-')) return fail();
    if (!ParsePort(portText, port)) return fail();
    *address = host;
    return true;
}

int ServeMain(Session& session, const std::string& address, const std::function<int()>& runCommands,
              std::ostream& out, std::ostream& err) {
    CockpitServer::Config config;
    std::string why;
    if (!ParseListenAddress(address, &config.at.address, &config.at.port, &why)) {
        err << "error: " << why << "\n";
        return 1;
    }
    // Off the loopback address anyone on the network may knock.
    if (!IsLoopback(config.at.address)) {
        config.at.token = NewToken(&why);
        if (config.at.token.empty()) {
            err << "error: " << why << "\n";
            return 1;
        }
    }
    World* world = World::Current();
    if (world == nullptr) {
        err << "error: the session has no world to serve\n";
        return 1;
    }
    config.pageFolder = session.Root() + "/Cockpit";

    Cockpit cockpit(*world);
    CockpitServer server(cockpit, config);
    if (!server.Bind(&why)) {
        err << "error: " << why << "\n";
        return 1;
    }
    std::string shown =
        config.at.address.find(':') != std::string::npos ? "[" + config.at.address + "]" : config.at.address;
    std::string url = "http://" + shown + ":" + std::to_string(server.Port()) + "/";
    out << "serving " << url << "\n";
    if (!config.at.token.empty())
        out << "token " << config.at.token << " (open " << url << "?token=" << config.at.token << ")\n";
    // A reader on a pipe gets the address now, not once the commands are done.
    out.flush();

    int status = runCommands();
    if (status != 0) return status;
    cockpit.Publish();

    // Cleared before the handlers go in, so that a stop from an earlier call does not end this run
    // at once.
    stopSignal = 0;
    auto oldInt = std::signal(SIGINT, OnStopSignal);
    auto oldTerm = std::signal(SIGTERM, OnStopSignal);
#ifdef SIGPIPE
    // A page closed mid-answer is the server's to notice, not the process's end.
    auto oldPipe = std::signal(SIGPIPE, SIG_IGN);
#endif
    server.Start();
    cockpit.Run([] { return stopSignal != 0; });
    server.Stop();
    // The old handlers return only after Stop, so a second signal during shutdown just sets the
    // flag again.
    std::signal(SIGINT, oldInt);
    std::signal(SIGTERM, oldTerm);
#ifdef SIGPIPE
    std::signal(SIGPIPE, oldPipe);
#endif
    out << "stopped\n";
    out.flush();
    return 0;
}

}  // namespace host
