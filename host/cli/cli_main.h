// The headless-host program as a function, for its main and for tests that
// run it in their own process.
#ifndef HOST_CLI_MAIN_H
#define HOST_CLI_MAIN_H

#include <istream>
#include <ostream>

namespace host {

// The whole program: arguments as main receives them; "-" reads commands
// from `in`. Returns the exit status. Progress bars go to err when
// errIsTerminal.
int CliMain(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err,
            bool errIsTerminal);
int CliMain(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace host

#endif
