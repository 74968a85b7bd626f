#include "host_run.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace testsupport {

std::string HostProgram() {
    const char* program = std::getenv("HEADLESS_HOST");
    return program != nullptr && *program != '\0' ? program : HEADLESS_HOST_PATH;
}

HostRun RunHost(const std::string& root, const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--root", root};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram(HostProgram(), all);
}

HostRun RunHost(const std::vector<std::string>& args) { return RunProgram(HostProgram(), args); }

std::vector<std::string> Commands(const std::vector<std::string>& commands) {
    std::vector<std::string> args;
    for (const std::string& command : commands) {
        args.push_back("-e");
        args.push_back(command);
    }
    return args;
}

HostRun RunScript(const TempRoot& root, const std::string& script) {
    return RunHost(root.Path(), {root.File(script)});
}

namespace {

void CloseBoth(int fds[2]) {
    for (int i = 0; i < 2; ++i)
        if (fds[i] >= 0) close(fds[i]);
}

// Reads both pipes to their end; reading one at a time could leave the
// program blocked on the other when it fills.
void Drain(int outFd, int errFd, std::string* out, std::string* err) {
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {out, err};
    int open = 2;
    char buf[4096];
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

}  // namespace

HostRun RunProgram(const std::string& program, const std::vector<std::string>& args) {
    HostRun run;
    int outPipe[2] = {-1, -1}, errPipe[2] = {-1, -1};
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
        CloseBoth(outPipe);
        CloseBoth(errPipe);
        return run;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    // The pipes' own ends close on exec; the copies on 1 and 2 stay.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned == 0) {
        run.started = true;
        Drain(outPipe[0], errPipe[0], &run.out, &run.err);
    }
    close(outPipe[0]);
    close(errPipe[0]);
    if (spawned != 0) return run;

    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return run;
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace testsupport
