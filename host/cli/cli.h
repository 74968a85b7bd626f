// The headless-host command language: one command per line, as given with -e
// or in script files.
#ifndef HOST_CLI_H
#define HOST_CLI_H

#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "cli_main.h"
#include "command_line.h"
#include "run_guard.h"
#include "world.h"

namespace host {

// The most one script, or standard input, may hold: a bound on what a run
// reads, far above any script a person writes.
constexpr size_t kMaxScriptBytes = 64u << 20;

// A command as --help shows it.
struct CommandHelp {
    const char* syntax;
    const char* effect;
};
const std::vector<CommandHelp>& Commands();

class Cli {
public:
    Cli(World& world, std::ostream& out) : world_(world), out_(out) {}
    // Runs one command line; blank lines and comments do nothing. False
    // with *error set when the command fails.
    bool Run(const std::string& line, std::string* error);

    // Where warnings go ("warning: " and the note, one a line); none when null.
    void SetWarnings(std::ostream* warnings) { warnings_ = warnings; }
    // A terminal for the progress bar of runs that take longer than
    // showAfter seconds, and what tells its width (standard error's when
    // not given); none when null.
    void SetProgress(std::ostream* terminal, double showAfter = 1.0,
                     std::function<int()> columns = StderrColumns) {
        progress_ = Progress(terminal, showAfter, std::move(columns));
    }

private:
    bool Print(const Command& c, const std::vector<Vessel*>& named, std::string* why);

    World& world_;
    std::ostream& out_;
    std::ostream* warnings_ = &std::cerr;
    Progress progress_{nullptr};
    GuardedRun guard_;
};

}  // namespace host

#endif
