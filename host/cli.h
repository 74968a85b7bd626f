// The headless-host command language: one command per line, as given with -e
// or in script files.
#ifndef HOST_CLI_H
#define HOST_CLI_H

#include <ostream>
#include <string>
#include <vector>

#include "world.h"

namespace host {

class Cli {
public:
    Cli(World& world, std::ostream& out) : world_(world), out_(out) {}
    // Runs one command line; blank lines and # comments do nothing. False
    // with *error set when the command fails.
    bool Run(const std::string& line, std::string* error);

private:
    World& world_;
    std::ostream& out_;
};

// The whole program: arguments as main receives them. Returns the exit status.
int CliMain(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace host

#endif
