/*
 * Runs file operations by path, either on disk through stdio and std::filesystem or on a map of
 * strings in memory, as one flag decides. An operation first makes its path a full one, with
 * Resolve or MemoryPath; apart from Exists it then asks the fault hook, and only after that
 * touches a file. An open File carries what its kind needs: a stdio stream, or a map key with a
 * copy of the contents. Line reading, wildcard matching and sorted hand-out are shared by both
 * kinds. The hook, the root, the flag and the map are process-wide state without a lock.
 */
#include "hostfile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string_view>
#include <system_error>
#include <vector>

#include "hostfile_internal.h"

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace hostfile {

// One open file, owned by the caller from Open until Close deletes it. A null fp, not the global
// flag, sends Read and Write to the memory side.
struct File {
    FILE* fp;  // null for a file in memory
    std::string path;
    // Set by a short or failed Write and never cleared, so that Close can report it later.
    bool failed;
    // In memory: the contents as they were when it was opened for reading,
    // the place reached, and where a file opened for writing is kept.
    std::string data;
    size_t pos;
    // Each Write looks this up afresh in g_files; a kept pointer would dangle once the entry was
    // erased.
    std::string key;
};

namespace {

FaultHook g_hook = nullptr;
void* g_hookCtx = nullptr;
std::string g_root;

// Clears errno before the hook runs, so that a value left by an earlier call is not taken for the
// hook's reason. Without a hook errno stays untouched. count is null for operations that transfer
// nothing.
bool Faulted(Op op, const std::string& path, const char* mode, size_t* count) {
    if (g_hook == nullptr) return false;
    errno = 0;
    if (!g_hook(op, path.c_str(), mode, count, g_hookCtx)) return false;
    if (errno == 0) errno = EIO;
    return true;
}

#if !defined(_WIN32)
// The casts matter: tolower is undefined for a negative char, which a byte above 127 can be.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}
#endif

// Wildcard match of a file name, ignoring case: '*' any run, '?' one byte.
bool Matches(const char* pat, const char* name) {
    // Only the last '*' is ever retried: star is its place in the pattern, resume the place in the
    // name where its run ends for now.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pat == '*') {
            star = pat++;
            resume = name;
        } else if (*pat == '?' || std::tolower(static_cast<unsigned char>(*pat)) ==
                                      std::tolower(static_cast<unsigned char>(*name))) {
            ++pat;
            ++name;
        } else if (star) {
            // On a mismatch the last '*' takes one byte more and matching starts again behind it.
            // "*.cfg" against "a.b.cfg" fails at 'a', then at 'b' after the first dot, and
            // succeeds once resume reaches ".cfg". A pattern used up before the name also comes
            // here.
            pat = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pat == '*') ++pat;
    // The name is used up: trailing stars may match nothing, but a '?' or a letter still left
    // needs a byte.
    return *pat == '\0';
}

std::string RootDir() {
    if (!g_root.empty()) return g_root;
    std::error_code ec;
    // The error_code form does not throw; a failed lookup gives an empty string.
    return fs::current_path(ec).string();
}

// One line from next() (a byte, or EOF), as ReadLine hands it out.
template <typename Next>
bool ReadLineFrom(Next next, char* buf, size_t limit) {
    size_t len = 0;
    // An int, so that EOF stays distinct from the byte 0xFF.
    int c = next();
    // Only EOF before the first byte is the end of the file. An empty line returns true with an
    // empty buffer, and so does a last line without '\n', with its text.
    if (c == EOF) {
        buf[0] = '\0';
        return false;
    }
    while (c != EOF && c != '\n') {
        // Bytes past the limit are still read, so that the next call starts on the next line. buf
        // needs limit + 1 bytes, for the terminator.
        if (len < limit) buf[len++] = static_cast<char>(c);
        c = next();
    }
    if (len > 0 && buf[len - 1] == '\r') --len;
    buf[len] = '\0';
    return true;
}

// Hands the names out in name order until fn has enough; how many it saw.
int HandOut(std::vector<std::string>& names, ListFn fn, void* ctx) {
    std::sort(names.begin(), names.end());
    int handed = 0;
    for (const std::string& name : names) {
        // Counted before the call, so the name at which fn stops is included: false on the second
        // of three names gives 2.
        ++handed;
        if (!fn(name.c_str(), ctx)) break;
    }
    return handed;
}

// ---- files in memory

struct MemoryFile {
    std::string path;  // as written when it was made
    std::string data;
};

bool g_inMemory = false;
// The sorted order is relied on: the keys below one folder lie side by side, starting at
// lower_bound of its prefix.
std::map<std::string, MemoryFile> g_files;  // by MemoryKey

// Names from p (n bytes, separated by either slash) added to path ("/a/b"):
// empty and "." names skipped, ".." taking the last name off.
void AddNames(std::string& path, const char* p, size_t n) {
    size_t start = 0;
    while (start < n) {
        size_t end = start;
        while (end < n && p[end] != '/' && p[end] != '\\') ++end;
        size_t len = end - start;
        if (len == 2 && p[start] == '.' && p[start + 1] == '.') {
            // A path that is not empty starts with '/', so rfind finds one: "/a/b" becomes "/a",
            // then "". At the root ".." changes nothing.
            path.resize(path.empty() ? 0 : path.rfind('/'));
        } else if (len > 0 && !(len == 1 && p[start] == '.')) {
            path += '/';
            path.append(p + start, len);
        }
        start = end + 1;
    }
}

// The whole path from the root, "/" between names, without empty, "." and
// ".." names; as written otherwise. Built name by name: a world opens a
// file for every figure that goes out.
std::string MemoryPath(const char* path) {
    size_t n = std::strlen(path);
    // A drive letter counts as absolute too, and its "C:" becomes an ordinary name: "C:\x" gives
    // "/C:/x".
    bool absolute = (n > 0 && (path[0] == '/' || path[0] == '\\')) || (n > 1 && path[1] == ':');
    std::string out;
    if (!absolute) {
        std::string cwd = g_root.empty() ? RootDir() : std::string();
        // Refers to g_root without copying it; cwd is filled only when no root is set and must
        // live as long as this reference.
        const std::string& root = g_root.empty() ? cwd : g_root;
        out.reserve(root.size() + n + 2);
        AddNames(out, root.data(), root.size());
    }
    // With root "/srv", "config\..\A.cfg" grows to "/srv/config", shrinks to "/srv" and ends as
    // "/srv/A.cfg".
    AddNames(out, path, n);
    return out.empty() ? "/" : out;
}

// Names that differ only in case share one key. The input must have been through MemoryPath, since
// slashes and dots are not touched here.
std::string MemoryKey(const std::string& memoryPath) {
    std::string key = memoryPath;
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// What the keys of the files in a folder (and in folders below it) start
// with. A folder is there while a file is in it.
std::string FolderPrefix(const std::string& folderKey) {
    // The closing slash keeps folder "/a" from claiming "/ab/x"; the root already ends in one.
    return folderKey == "/" ? folderKey : folderKey + '/';
}

bool InFolder(std::map<std::string, MemoryFile>::const_iterator it, const std::string& prefix) {
    return it != g_files.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

File* MemoryOpen(const char* path, const char* mode) {
    std::string native = MemoryPath(path);
    // Asked before the map changes, so an open made to fail in mode "w" leaves the old contents
    // alone.
    if (Faulted(Op::Open, native, mode, nullptr)) return nullptr;
    std::string key = MemoryKey(native);
    std::string how(mode);
    if (how == "r" || how == "rb") {
        auto it = g_files.find(key);
        if (it == g_files.end()) return nullptr;
        // Takes a copy of the contents, so later writes, a Replace or a Remove do not alter what
        // this reader sees.
        return new File{nullptr, native, false, it->second.data, 0, key};
    }
    if (how == "w" || how == "wb") {
        // Empties the file at opening, not at the first Write, and takes over the new spelling of
        // the name.
        g_files[key] = MemoryFile{native, std::string()};
    } else if (how == "a" || how == "ab") {
        // An existing file keeps its contents and the spelling it was made with.
        if (g_files.count(key) == 0) g_files[key] = MemoryFile{native, std::string()};
    } else {
        return nullptr;
    }
    return new File{nullptr, native, false, std::string(), 0, key};
}

int MemoryList(const std::string& folder, const std::string& mask, ListFn fn, void* ctx) {
    std::string native = MemoryPath(folder.c_str());
    if (Faulted(Op::List, native, nullptr, nullptr)) return -1;
    std::string prefix = FolderPrefix(MemoryKey(native));
    auto it = g_files.lower_bound(prefix);
    // No key under the prefix means no such folder. A folder with files only in folders below it
    // passes this test and lists 0 names.
    if (!InFolder(it, prefix)) return -1;
    std::vector<std::string> names;
    for (; InFolder(it, prefix); ++it) {
        if (it->first.find('/', prefix.size()) != std::string::npos) continue;  // in a folder below
        // Taken from the path as written, since the key has lost its capitals.
        std::string name = it->second.path.substr(it->second.path.rfind('/') + 1);
        if (Matches(mask.c_str(), name.c_str())) names.push_back(name);
    }
    return HandOut(names, fn, ctx);
}

}  // namespace

void UseMemory(bool on) {
    g_inMemory = on;
    // Runs when switching on as well, so memory mode starts empty each time.
    g_files.clear();
}

void SetFaultHook(FaultHook hook, void* ctx) {
    g_hook = hook;
    g_hookCtx = ctx;
}

void SetRoot(const std::string& dir) { g_root = dir; }

std::string Root() { return RootDir(); }

#if !defined(_WIN32)
namespace {

// Names joined by single slashes, none of them "." or "..": the path that
// the walk below joins, where every name is found as written.
bool PlainPath(const std::string& text) {
    // One leading slash is allowed. "a/b" passes; "", "a//b", "a/" and "a/../b" do not and are
    // left to the walk.
    size_t start = !text.empty() && text[0] == '/' ? 1 : 0;
    while (true) {
        size_t end = text.find('/', start);
        if (end == std::string::npos) end = text.size();
        std::string_view part(text.data() + start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == text.size()) return true;
        start = end + 1;
    }
}

}  // namespace
#endif

std::string Resolve(const char* path) {
    if (path == nullptr) return std::string();
    if (g_inMemory) {
        // As the file was named when it was made, as on disk.
        std::string native = MemoryPath(path);
        auto it = g_files.find(MemoryKey(native));
        return it == g_files.end() ? native : it->second.path;
    }
#if defined(_WIN32)
    fs::path p(path);
    return p.is_absolute() ? p.string() : (fs::path(RootDir()) / p).string();
#else
    std::string text(path);
    std::replace(text.begin(), text.end(), '\\', '/');
    fs::path current = (!text.empty() && text[0] == '/') ? fs::path("/") : fs::path(RootDir());
    // Most paths are written as they lie on disk: one look finds them, where
    // matching each folder would look at every one. Where the whole path is
    // there, each of its components is too, as the walk below would find.
    if (PlainPath(text)) {
        std::error_code ec;
        // For an absolute text the / operator drops current and yields text itself.
        fs::path whole = current / text;
        if (fs::exists(whole, ec)) return whole.string();
    }
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // The parent of "/" is "/" again, so ".." cannot climb above the root.
            current = current.parent_path();
            continue;
        }
        std::error_code ec;
        fs::path exact = current / part;
        // The exact spelling is tried first, so among names that differ only in case the one
        // written by the caller wins.
        if (!fs::exists(exact, ec)) {
            // When nothing matches, or the folder is missing or unreadable, exact keeps the part
            // as written. That is how a file about to be created gets its path.
            for (fs::directory_iterator it(current, ec), endIt; !ec && it != endIt; it.increment(ec)) {
                std::string name = it->path().filename().string();
                if (SameIgnoringCase(name, part)) {
                    exact = current / name;
                    break;
                }
            }
        }
        current = exact;
    }
    return current.string();
#endif
}

File* Open(const char* path, const char* mode) {
    if (path == nullptr || mode == nullptr) return nullptr;
    if (g_inMemory) return MemoryOpen(path, mode);
    std::string native = Resolve(path);
    // Must come before fopen, which in mode "w" would already have emptied the file.
    if (Faulted(Op::Open, native, mode, nullptr)) return nullptr;
    FILE* fp = std::fopen(native.c_str(), mode);
    if (fp == nullptr) return nullptr;
    return new File{fp, native, false, std::string(), 0, std::string()};
}

size_t Read(File* f, void* buf, size_t n) {
    if (f == nullptr || buf == nullptr) return 0;
    size_t want = n;
    if (Faulted(Op::Read, f->path, nullptr, &want)) return 0;
    // The hook may lower the count, but a raised one must not run past the caller's buffer.
    want = std::min(want, n);
    if (f->fp == nullptr) {
        // The inner min keeps the subtraction from wrapping below zero. With 10 bytes of data and
        // pos 8, asking for 4 gives 2, and the next call gives 0.
        size_t got = std::min(want, f->data.size() - std::min(f->pos, f->data.size()));
        if (got > 0) std::memcpy(buf, f->data.data() + f->pos, got);
        f->pos += got;
        return got;
    }
    return std::fread(buf, 1, want, f->fp);
}

bool Load(const char* path, std::string* text, size_t limit) {
    File* f = Open(path, "rb");
    if (f == nullptr) return false;
    // Reached only after a successful open, so a failed one leaves *text as it was.
    text->clear();
    // One byte beyond the limit tells the caller that the file is larger; SIZE_MAX is kept as it
    // is because adding 1 would wrap to 0.
    const size_t most = limit == SIZE_MAX ? limit : limit + 1;
    char buf[65536];
    size_t n;
    // The request shrinks near the end, so text never exceeds most: with limit 100000 a large file
    // on disk is read as 65536 and then 34465 bytes.
    while (text->size() < most && (n = Read(f, buf, std::min(sizeof buf, most - text->size()))) > 0)
        text->append(buf, n);
    Close(f);
    return true;
}

bool ReadLine(File* f, char* buf, size_t size) {
    if (f == nullptr || buf == nullptr || size == 0) return false;
    size_t limit = size - 1;
    // Asked once for each line, not for each byte. A fault returns before buf is touched, while
    // the end of the file empties it.
    if (Faulted(Op::Read, f->path, nullptr, &limit)) return false;
    limit = std::min(limit, size - 1);
    if (f->fp == nullptr)
        return ReadLineFrom(
            [f]() { return f->pos < f->data.size() ? static_cast<unsigned char>(f->data[f->pos++]) : EOF; },
            buf, limit);
    return ReadLineFrom([f]() { return std::fgetc(f->fp); }, buf, limit);
}

size_t Write(File* f, const void* buf, size_t n) {
    if (f == nullptr || buf == nullptr) return 0;
    size_t allowed = n;
    if (Faulted(Op::Write, f->path, nullptr, &allowed)) {
        f->failed = true;
        return 0;
    }
    allowed = std::min(allowed, n);
    size_t done = allowed;
    if (f->fp == nullptr) {
        // Written where the file is now; nowhere once it was removed, as
        // on disk.
        auto it = g_files.find(f->key);
        if (it != g_files.end()) it->second.data.append(static_cast<const char*>(buf), allowed);
    } else {
        done = std::fwrite(buf, 1, allowed, f->fp);
    }
    // Compared with n, not allowed, so a transfer the hook cut short counts as a failure as well.
    if (done != n) f->failed = true;
    return done;
}

int Close(File* f) {
    if (f == nullptr) return -1;
    // After a failed write the hook is not asked about Close at all; the result is -1 already.
    bool ok = !f->failed && !Faulted(Op::Close, f->path, nullptr, nullptr);
    // fclose runs whatever happened before, to release the stream. Its own failure counts, since
    // buffered bytes may reach the disk only here.
    if (f->fp != nullptr && std::fclose(f->fp) != 0) ok = false;
    // Freed on failure too, so f must not be used or closed again after any result.
    delete f;
    return ok ? 0 : -1;
}

int Remove(const char* path) {
    if (path == nullptr) return -1;
    std::string native = Resolve(path);
    if (Faulted(Op::Remove, native, nullptr, nullptr)) return -1;
    if (g_inMemory) return g_files.erase(MemoryKey(native)) == 1 ? 0 : -1;
    return std::remove(native.c_str()) == 0 ? 0 : -1;
}

int Replace(const char* from, const char* to) {
    if (from == nullptr || to == nullptr) return -1;
    std::string source = Resolve(from);
    std::string target = Resolve(to);
    if (Faulted(Op::Replace, target, nullptr, nullptr)) return -1;
    if (g_inMemory) {
        auto it = g_files.find(MemoryKey(source));
        if (it == g_files.end()) return -1;
        std::string targetKey = MemoryKey(target);
        // Both names lead to the same entry, so there is nothing to move.
        if (targetKey == it->first) return 0;
        // Built before the erase, which ends the life of it. The file takes the target's path, so
        // an existing target keeps its spelling.
        MemoryFile moved{target, std::move(it->second.data)};
        g_files.erase(it);
        g_files[targetKey] = std::move(moved);
        return 0;
    }
#if defined(_WIN32)
    // rename refuses an existing target here; this replaces it in place.
    BOOL moved = MoveFileExW(fs::path(source).wstring().c_str(), fs::path(target).wstring().c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    return moved ? 0 : -1;
#else
    return std::rename(source.c_str(), target.c_str()) == 0 ? 0 : -1;
#endif
}

bool Exists(const char* path) {
    if (path == nullptr) return false;
    if (g_inMemory) {
        std::string key = MemoryKey(MemoryPath(path));
        std::string prefix = FolderPrefix(key);
        // True for a file of that name or for a folder with a file somewhere below it.
        return g_files.count(key) != 0 || InFolder(g_files.lower_bound(prefix), prefix);
    }
    std::error_code ec;
    return fs::exists(Resolve(path), ec);
}

int List(const char* pattern, ListFn fn, void* ctx) {
    if (pattern == nullptr || fn == nullptr) return -1;
    std::string text(pattern);
    std::replace(text.begin(), text.end(), '\\', '/');
    size_t slash = text.rfind('/');
    // "config\*.cfg" splits into folder "config" and mask "*.cfg"; without a slash the folder is
    // ".", which resolves to the root folder.
    std::string folder = slash == std::string::npos ? std::string(".") : text.substr(0, slash);
    std::string mask = slash == std::string::npos ? text : text.substr(slash + 1);
    if (g_inMemory) return MemoryList(folder, mask, fn, ctx);
    std::string native = Resolve(folder.c_str());
    if (Faulted(Op::List, native, nullptr, nullptr)) return -1;

    std::error_code ec;
    std::vector<std::string> names;
    fs::directory_iterator it(native, ec);
    if (ec) return -1;
    for (fs::directory_iterator endIt; it != endIt; it.increment(ec)) {
        if (ec) break;
        // Folders and other special entries are passed over, as is an entry whose type cannot be
        // read.
        if (!it->is_regular_file(ec)) continue;
        std::string name = it->path().filename().string();
        if (Matches(mask.c_str(), name.c_str())) names.push_back(name);
    }
    return HandOut(names, fn, ctx);
}

namespace detail {

bool Faulted(Op op, const std::string& path, const char* mode, size_t* count) {
    // The qualifier is needed: a plain Faulted would find this function itself and recurse without
    // end.
    return hostfile::Faulted(op, path, mode, count);
}

bool InMemory() { return g_inMemory; }

// A file of exactly this name does not count, only files below it. native must be a full path with
// forward slashes, as MemoryPath builds it.
bool MemoryFolder(const std::string& native) {
    std::string prefix = FolderPrefix(MemoryKey(native));
    return InFolder(g_files.lower_bound(prefix), prefix);
}

// Creates the file or replaces its whole contents and spelling, without asking the fault hook.
// Readers already open keep their own copy.
void MemoryPut(const std::string& native, const void* data, size_t n) {
    g_files[MemoryKey(native)] = MemoryFile{native, std::string(static_cast<const char*>(data), n)};
}

}  // namespace detail

}  // namespace hostfile
