#include "host_run.h"

#include <cstdlib>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <thread>
#else
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;
#endif

namespace testsupport {

// An empty HEADLESS_HOST counts as unset, so the path compiled in is used.
std::string HostProgram() {
    const char* program = std::getenv("HEADLESS_HOST");
    return program != nullptr && *program != '\0' ? program : HEADLESS_HOST_PATH;
}

HostRun RunHost(const std::string& root, const std::vector<std::string>& args) {
    return RunHost(root, args, RunOptions());
}

HostRun RunHost(const std::string& root, const std::vector<std::string>& args, const RunOptions& options) {
    std::vector<std::string> all = {"--root", root};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram(HostProgram(), all, options);
}

HostRun RunProgram(const std::string& program, const std::vector<std::string>& args) {
    return RunProgram(program, args, RunOptions());
}

HostRun RunHost(const std::vector<std::string>& args) { return RunProgram(HostProgram(), args); }

// Two commands "a" and "b" become the four arguments -e, a, -e, b.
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

#if defined(_WIN32)

namespace {

// One argument as the program's runtime splits its command line again:
// quoted when it holds a blank or a quote, with the backslashes before a
// quote doubled.
void AppendQuoted(const std::string& arg, std::string* line) {
    if (!line->empty()) *line += ' ';
    // An empty argument must still be quoted, or it would vanish from the command line and shift
    // those after it.
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) {
        *line += arg;
        return;
    }
    *line += '"';
    // Counts the backslashes held back until the next character shows whether they need doubling.
    // One backslash before a quote comes out as three and the quote; before any other character it
    // stays one. A run at the end is doubled, so that it does not escape the closing quote.
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        *line += std::string(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        *line += c;
        backslashes = 0;
    }
    *line += std::string(backslashes * 2, '\\');
    *line += '"';
}

void ReadAll(HANDLE pipe, std::string* sink) {
    char buf[4096];
    DWORD n = 0;
    while (ReadFile(pipe, buf, sizeof buf, &n, nullptr) && n > 0) sink->append(buf, n);
}

// The program writes text: its line ends are "\r\n" here.
std::string WithNewlines(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Drops a carriage return only when a line feed follows; a lone one is kept.
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

}  // namespace

HostRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const RunOptions& options) {
    HostRun run;
    std::string line;
    AppendQuoted(program, &line);
    for (const std::string& arg : args) AppendQuoted(arg, &line);

    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
    HANDLE input = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool ready = input != INVALID_HANDLE_VALUE && CreatePipe(&outRead, &outWrite, &inherit, 0) &&
                 CreatePipe(&errRead, &errWrite, &inherit, 0) &&
                 SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0) &&
                 SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    PROCESS_INFORMATION process{};
    std::vector<HANDLE> fileHandles;
    if (ready) {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = input;
        startup.hStdOutput = outWrite;
        startup.hStdError = errWrite;
        // Files instead of the pipes, where asked (the size limit has no
        // counterpart here).
        for (auto [file, slot] : {std::pair{&options.outFile, &startup.hStdOutput},
                                  std::pair{&options.errFile, &startup.hStdError}}) {
            if (file->empty()) continue;
            HANDLE h = CreateFileA(file->c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (h != INVALID_HANDLE_VALUE) {
                fileHandles.push_back(h);
                *slot = h;
            }
        }
        run.started = CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                     &startup, &process) != 0;
    }
    // Only the child's copies of the write ends may stay open, or the reads
    // below would never see the end.
    for (HANDLE h : {input, outWrite, errWrite})
        if (h != nullptr && h != INVALID_HANDLE_VALUE) CloseHandle(h);
    for (HANDLE h : fileHandles) CloseHandle(h);
    if (run.started) {
        // Both at once; reading one to its end first could leave the program
        // blocked on the other when it fills.
        std::string err;
        std::thread errReader(ReadAll, errRead, &err);
        std::string out;
        ReadAll(outRead, &out);
        errReader.join();
        run.out = WithNewlines(out);
        run.err = WithNewlines(err);
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        if (GetExitCodeProcess(process.hProcess, &code)) run.status = static_cast<int>(code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    for (HANDLE h : {outRead, errRead})
        if (h != nullptr) CloseHandle(h);
    return run;
}

#else

namespace {

// Skips descriptors still at -1, so it can be called when a pipe was never made.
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
            // Any event counts, not just POLLIN: a closed write end may show up as a hang-up
            // alone, and the read then returns 0.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                // poll ignores entries with a negative descriptor, so a finished stream drops out
                // while the other is still read. The descriptor itself stays open here; the caller
                // closes it.
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

// A child of one's own, for what posix_spawn cannot set up (a file size
// limit): between fork and exec only calls that are safe there.
int ForkWithLimit(pid_t* pid, const char* program, char* const* argv, int outFd, int errFd,
                  const RunOptions& options) {
    *pid = fork();
    if (*pid < 0) return errno;
    if (*pid > 0) return 0;
    int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (input < 0 || dup2(input, 0) < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0) _exit(127);
    rlimit limit;
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(options.fileSizeLimit);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    if (options.failPastLimit) signal(SIGXFSZ, SIG_IGN);  // kept across exec
    execve(program, argv, environ);
    _exit(127);
}

}  // namespace

HostRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const RunOptions& options) {
    HostRun run;
    int outPipe[2] = {-1, -1}, errPipe[2] = {-1, -1};
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
        CloseBoth(outPipe);
        CloseBoth(errPipe);
        return run;
    }
    // A file in place of a pipe, where asked: the pipe then only ends.
    int outFd = outPipe[1], errFd = errPipe[1];
    int files[2] = {-1, -1};
    if (!options.outFile.empty()) outFd = files[0] = open(options.outFile.c_str(), O_WRONLY | O_CLOEXEC);
    if (!options.errFile.empty()) errFd = files[1] = open(options.errFile.c_str(), O_WRONLY | O_CLOEXEC);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    int spawned = 0;
    if (outFd < 0 || errFd < 0) {
        spawned = ENOENT;
    } else if (options.fileSizeLimit >= 0) {
        spawned = ForkWithLimit(&pid, program.c_str(), argv.data(), outFd, errFd, options);
    } else {
        // The pipes' own ends close on exec; the copies on 1 and 2 stay.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
        posix_spawn_file_actions_adddup2(&actions, errFd, 2);
        spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
    }
    CloseBoth(files);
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
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return run;
}

#endif

}  // namespace testsupport
