// Runs of the real headless-host program, as a user starts it.
#ifndef TESTS_SUPPORT_HOST_RUN_H
#define TESTS_SUPPORT_HOST_RUN_H

#include <string>
#include <vector>

#include "temp_root.h"

namespace testsupport {

struct HostRun {
    bool started = false;  // false: the program could not be started at all
    int status = -1;       // exit status; -1 when it did not exit by itself
    int signal = 0;        // the signal that ended it (POSIX), when one did
    std::string out, err;  // what it wrote to standard output and standard error
};

// How a program is started, where it differs from the plain run.
struct RunOptions {
    // Standard output or error into this file (such as /dev/full) instead of
    // the pipe whose text the run returns.
    std::string outFile, errFile;
    // POSIX: the largest file the program may write (RLIMIT_FSIZE), in
    // bytes; negative for none. A write past it ends the program (SIGXFSZ),
    // or, with failPastLimit, fails with "File too large".
    long long fileSizeLimit = -1;
    bool failPastLimit = false;
};

// The program under test: the one HEADLESS_HOST names, else the one this build made.
std::string HostProgram();

// Runs headless-host on a root with these arguments, each passed as it stands
// (no shell in between).
HostRun RunHost(const std::string& root, const std::vector<std::string>& args);
HostRun RunHost(const std::string& root, const std::vector<std::string>& args, const RunOptions& options);
// Runs it without --root, so that it finds its root by itself.
HostRun RunHost(const std::vector<std::string>& args);
// Each command as an -e argument, in order.
std::vector<std::string> Commands(const std::vector<std::string>& commands);

// Runs one of the root's scripts (a path relative to the root) on that root.
HostRun RunScript(const TempRoot& root, const std::string& script);

// Starts a program with these arguments and an empty standard input, and
// waits for it to end. The one place where the suites start a process.
HostRun RunProgram(const std::string& program, const std::vector<std::string>& args);
HostRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const RunOptions& options);

}  // namespace testsupport

#endif
