// Whole files written so that no reader, crash or planted link ever sees or
// makes half of one.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "hostfile.h"
#include "hostfile_internal.h"

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace hostfile {

namespace {

using detail::Faulted;

#if defined(_WIN32)
using ProcessId = unsigned long;
ProcessId OwnProcess() { return GetCurrentProcessId(); }
const char kSeparators[] = "\\/";
#else
using ProcessId = long;
ProcessId OwnProcess() { return static_cast<long>(getpid()); }
const char kSeparators[] = "/";
#endif

// The system's words for an error number.
std::string Reason(int code) {
    if (code == 0) code = EIO;
    return std::strerror(code);
}

#if defined(_WIN32)
std::string WindowsReason(DWORD code) {
    char text[512];
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                             text, sizeof text, nullptr);
    while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == ' ' || text[n - 1] == '.'))
        --n;
    if (n == 0) return "system error " + std::to_string(code);
    return std::string(text, n);
}
#endif

// A name no other save is using: the process and 64 random bits, so that
// two processes or two threads saving one file never share one.
std::string TempName(const std::string& name) {
    static std::atomic<uint64_t> counter{0};
    static const uint64_t seed = [] {
        std::random_device device;
        return (static_cast<uint64_t>(device()) << 32) ^ device() ^
               static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }();
    // splitmix64 of the seed and a counter: distinct for every call here.
    uint64_t x = seed + 0x9E3779B97F4A7C15ULL * ++counter;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    x ^= x >> 31;
    char random[17];
    std::snprintf(random, sizeof random, "%016llx", static_cast<unsigned long long>(x));
    return "." + name + "." + std::to_string(OwnProcess()) + "." + random + ".tmp";
}

// The process that made a temporary file of the target's, when the name is
// one TempName makes for it; 0 otherwise.
ProcessId TempOwner(const std::string& entry, const std::string& name) {
    // ".NAME." then the process's digits, "." and 16 hexadecimal digits, ".tmp".
    const std::string head = "." + name + ".";
    if (entry.size() < head.size() + 1 + 1 + 16 + 4 || entry.compare(0, head.size(), head) != 0) return 0;
    if (entry.compare(entry.size() - 4, 4, ".tmp") != 0) return 0;
    size_t randomAt = entry.size() - 4 - 16;
    if (entry[randomAt - 1] != '.') return 0;
    for (size_t i = randomAt; i < randomAt + 16; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(entry[i]))) return 0;
    std::string digits = entry.substr(head.size(), randomAt - 1 - head.size());
    if (digits.empty() || digits.size() > 10) return 0;
    ProcessId pid = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + static_cast<ProcessId>(c - '0');
    }
    return pid;
}

bool ProcessEnded(ProcessId pid) {
#if defined(_WIN32)
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    bool ended = GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
    CloseHandle(process);
    return ended;
#else
    return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
#endif
}

struct Target {
    std::string folder;  // "" for the working folder
    std::string name;
};

Target Split(const std::string& native) {
    size_t slash = native.find_last_of(kSeparators);
    if (slash == std::string::npos) return Target{std::string(), native};
    return Target{native.substr(0, slash + 1), native.substr(slash + 1)};
}

// Temporary files of this target that a process which has ended left
// behind (it was killed mid-save). Only regular files of the exact form,
// never this process's own: another thread may be writing one.
void RemoveLeftovers(const Target& t) {
#if defined(_WIN32)
    std::wstring pattern = std::filesystem::path(t.folder + "." + t.name + ".*.tmp").wstring();
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        std::string entry = std::filesystem::path(found.cFileName).string();
        ProcessId pid = TempOwner(entry, t.name);
        if (pid == 0 || pid == OwnProcess() || !ProcessEnded(pid)) continue;
        DeleteFileW(std::filesystem::path(t.folder + entry).wstring().c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
#else
    DIR* dir = opendir(t.folder.empty() ? "." : t.folder.c_str());
    if (dir == nullptr) return;
    while (dirent* e = readdir(dir)) {
        std::string entry = e->d_name;
        ProcessId pid = TempOwner(entry, t.name);
        if (pid == 0 || pid == OwnProcess() || !ProcessEnded(pid)) continue;
        struct stat st;
        std::string path = t.folder + entry;
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid())
            unlink(path.c_str());
    }
    closedir(dir);
#endif
}

// The file that a save writes into, from its making to its removal.
class TempFile {
public:
#if defined(_WIN32)
    ~TempFile() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
        if (!path_.empty()) DeleteFileW(std::filesystem::path(path_).wstring().c_str());
    }
    // 0: made; EEXIST: the name is taken; another error number otherwise.
    int Make(const std::string& path) {
        handle_ = CreateFileW(std::filesystem::path(path).wstring().c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle_ == INVALID_HANDLE_VALUE) {
            DWORD code = GetLastError();
            if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) return EEXIST;
            why_ = WindowsReason(code);
            return -1;
        }
        path_ = path;
        return 0;
    }
    bool Write(const char* data, size_t n) {
        while (n > 0) {
            DWORD chunk = static_cast<DWORD>(std::min<size_t>(n, 1u << 30));
            DWORD done = 0;
            if (!WriteFile(handle_, data, chunk, &done, nullptr)) return Fail(GetLastError());
            if (done == 0) return Fail(ERROR_DISK_FULL);
            data += done;
            n -= done;
        }
        return true;
    }
    bool Flush() { return FlushFileBuffers(handle_) ? true : Fail(GetLastError()); }
    bool Close() {
        BOOL closed = CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        return closed ? true : Fail(GetLastError());
    }
    bool MoveTo(const std::string& target) {
        if (MoveFileExW(std::filesystem::path(path_).wstring().c_str(),
                        std::filesystem::path(target).wstring().c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            path_.clear();
            return true;
        }
        return Fail(GetLastError());
    }

private:
    bool Fail(DWORD code) {
        why_ = WindowsReason(code);
        return false;
    }
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
    ~TempFile() {
        if (fd_ >= 0) close(fd_);
        if (!path_.empty()) unlink(path_.c_str());
    }
    int Make(const std::string& path) {
        // Never an existing name, never through a link; the mode the user's
        // umask leaves of 0666, as for any new file.
        fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            if (errno == EEXIST) return EEXIST;
            why_ = Reason(errno);
            return -1;
        }
        path_ = path;
        return 0;
    }
    bool Write(const char* data, size_t n) {
        while (n > 0) {
            ssize_t done = write(fd_, data, n);
            if (done < 0 && errno == EINTR) continue;
            if (done < 0) return Fail(errno);
            if (done == 0) return Fail(ENOSPC);
            data += done;
            n -= static_cast<size_t>(done);
        }
        return true;
    }
    bool Flush() { return fsync(fd_) == 0 ? true : Fail(errno); }
    bool Close() {
        int closed = close(fd_);
        fd_ = -1;
        return closed == 0 ? true : Fail(errno);
    }
    bool MoveTo(const std::string& target) {
        if (rename(path_.c_str(), target.c_str()) != 0) return Fail(errno);
        path_.clear();
        return true;
    }

private:
    bool Fail(int code) {
        why_ = Reason(code);
        return false;
    }
    int fd_ = -1;
#endif

public:
    // Why the last step failed.
    const std::string& Why() const { return why_; }
    // A failure that the fault hook asked for, in place of the system's.
    bool Refuse(const std::string& why) {
        why_ = why;
        return false;
    }

private:
    std::string path_;  // while the file is there under its temporary name
    std::string why_;
};

// What is in the target's place now, if anything; "" when it may be
// replaced (nothing, a file or a link), else why not.
std::string CheckTarget(const std::string& native, const Target& t) {
    // The folder as a user names it: no separator at its end.
    std::string folder = t.folder.empty() ? "." : t.folder.substr(0, t.folder.size() - 1);
    if (folder.empty()) folder = t.folder;
#if defined(_WIN32)
    DWORD attributes = GetFileAttributesW(std::filesystem::path(native).wstring().c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return native + " is a folder";
        return std::string();
    }
    DWORD kind = GetFileAttributesW(std::filesystem::path(folder).wstring().c_str());
    if (kind == INVALID_FILE_ATTRIBUTES) return "the folder " + folder + " does not exist";
    if (!(kind & FILE_ATTRIBUTE_DIRECTORY)) return folder + " is not a folder";
    return std::string();
#else
    struct stat st;
    if (lstat(native.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return native + " is a folder";
        // A device, pipe or socket would be replaced by a plain file.
        if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return native + " is not a regular file";
        return std::string();
    }
    if (stat(folder.c_str(), &st) != 0) {
        if (errno == ENOENT) return "the folder " + folder + " does not exist";
        return folder + ": " + Reason(errno);
    }
    if (!S_ISDIR(st.st_mode)) return folder + " is not a folder";
    return std::string();
#endif
}

// Makes the rename itself last through a power cut. Some file systems
// cannot flush a folder: they say so, and there is nothing more to do.
std::string FlushFolder(const Target& t) {
#if defined(_WIN32)
    (void)t;  // MOVEFILE_WRITE_THROUGH returned only once the move was on disk
    return std::string();
#else
    std::string folder = t.folder.empty() ? "." : t.folder;
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Reason(errno);
    int synced = fsync(fd);
    int code = errno;
    close(fd);
    if (synced != 0 && code != EINVAL && code != ENOTSUP) return Reason(code);
    return std::string();
#endif
}

int SaveInMemory(const std::string& native, const Target& t, const void* data, size_t n,
                 const std::function<int(const std::string&)>& fail) {
    // The same steps as on disk, for the fault hook; the file changes only
    // when all of them went through.
    if (detail::MemoryFolder(native)) return fail(native + " is a folder");
    std::string temp = t.folder + TempName(t.name);
    if (Faulted(Op::Open, temp, "wb", nullptr)) return fail(Reason(errno));
    size_t allowed = n;
    if (Faulted(Op::Write, temp, nullptr, &allowed)) return fail(Reason(errno));
    if (allowed < n)
        return fail("only " + std::to_string(allowed) + " of " + std::to_string(n) + " bytes were written");
    if (Faulted(Op::Flush, temp, nullptr, nullptr)) return fail(Reason(errno));
    if (Faulted(Op::Close, temp, nullptr, nullptr)) return fail(Reason(errno));
    if (Faulted(Op::Replace, native, nullptr, nullptr)) return fail(Reason(errno));
    detail::MemoryPut(native, data, n);
    return 0;
}

}  // namespace

int Save(const char* path, const void* data, size_t n, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error != nullptr) *error = "cannot write " + std::string(path ? path : "") + ": " + why;
        return -1;
    };
    if (path == nullptr || (data == nullptr && n > 0)) return fail("no file or no data");
    const std::string native = Resolve(path);
    const Target t = Split(native);
    if (t.name.empty() || t.name == "." || t.name == "..") return fail("no file name in " + native);
    if (detail::InMemory()) return SaveInMemory(native, t, data, n, fail);

    std::string refused = CheckTarget(native, t);
    if (!refused.empty()) return fail(refused);
    RemoveLeftovers(t);

    TempFile temp;
    std::string tempPath;
    int made = EEXIST;
    for (int attempt = 0; attempt < 16 && made == EEXIST; ++attempt) {
        tempPath = t.folder + TempName(t.name);
        if (Faulted(Op::Open, tempPath, "wb", nullptr)) return fail(Reason(errno));
        made = temp.Make(tempPath);
    }
    if (made == EEXIST) return fail("no free name for a temporary file beside it");
    if (made != 0) return fail(temp.Why() + " (making " + tempPath + ")");

    // A step the fault hook fails goes as a failure of the system would:
    // the temporary file is closed and removed when temp goes.
    const char* bytes = static_cast<const char*>(data);
    size_t allowed = n;
    if (Faulted(Op::Write, tempPath, nullptr, &allowed)) return fail(Reason(errno));
    if (allowed < n) {
        temp.Write(bytes, allowed);
        return fail("only " + std::to_string(allowed) + " of " + std::to_string(n) + " bytes were written");
    }
    if (!temp.Write(bytes, n)) return fail(temp.Why());
    // The flush and the close always run, and their results are the ones
    // looked at: a fault the hook asks for only turns a result into a
    // failure, so that the hook's tests reach the very check that the
    // system's own failure goes through.
    bool flushed = temp.Flush();
    if (Faulted(Op::Flush, tempPath, nullptr, nullptr)) flushed = temp.Refuse(Reason(errno));
    if (!flushed) return fail(temp.Why());
    bool closed = temp.Close();
    if (Faulted(Op::Close, tempPath, nullptr, nullptr)) closed = temp.Refuse(Reason(errno));
    if (!closed) return fail(temp.Why());
    if (Faulted(Op::Replace, native, nullptr, nullptr)) return fail(Reason(errno));
    if (!temp.MoveTo(native)) return fail(temp.Why());
    std::string unflushed = FlushFolder(t);
    if (!unflushed.empty())
        return fail("the new file is in place, but its folder could not be flushed to the disk: " +
                    unflushed);
    return 0;
}

}  // namespace hostfile
