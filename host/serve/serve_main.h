// headless-host --serve [ADDR:]PORT: the program's live cockpit.
#ifndef HOST_SERVE_SERVE_MAIN_H
#define HOST_SERVE_SERVE_MAIN_H

#include <functional>
#include <ostream>
#include <string>

#include "host_session.h"

namespace host {

// Where --serve listens: ADDR (127.0.0.1 when not given; [V6] for an IPv6
// address) and PORT (0: the system picks). False, with *why, when the text
// is not of that form.
bool ParseListenAddress(const std::string& text, std::string* address, int* port, std::string* why);

// Binds, prints "serving http://ADDR:PORT/" as the first line on out (and
// the token, off the loopback address), runs the commands, then serves the
// session's world until SIGINT or SIGTERM. The exit status: the commands'
// when they fail, 1 when it cannot listen, else 0.
int ServeMain(Session& session, const std::string& address, const std::function<int()>& runCommands,
              std::ostream& out, std::ostream& err);

}  // namespace host

#endif
