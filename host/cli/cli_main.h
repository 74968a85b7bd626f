// The headless-host program as a function, for its main and for tests that
// run it in their own process.
#ifndef HOST_CLI_MAIN_H
#define HOST_CLI_MAIN_H

#include <functional>
#include <istream>
#include <ostream>
#include <string>

namespace host {

class Session;

// The live cockpit behind --serve [ADDR:]PORT, when the program has one:
// handed the session, the address as written and what runs the commands and
// scripts (their exit status), which it calls once it listens. Returns the
// exit status.
using ServeFn = int (*)(Session& session, const std::string& address, const std::function<int()>& runCommands,
                        std::ostream& out, std::ostream& err);

// The whole program: arguments as main receives them; "-" reads commands
// from `in`. Returns the exit status. Progress bars go to err when
// errIsTerminal. Without a serve function, --serve says it is not built in.
int CliMain(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err, bool errIsTerminal,
            ServeFn serve = nullptr);
int CliMain(int argc, char** argv, std::ostream& out, std::ostream& err, ServeFn serve = nullptr);

}  // namespace host

#endif
