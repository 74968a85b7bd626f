#include "hostfile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace hostfile {

struct File {
    FILE* fp;
    std::string path;
    bool failed;
};

namespace {

FaultHook g_hook = nullptr;
void* g_hookCtx = nullptr;
std::string g_root;

bool Faulted(Op op, const std::string& path, const char* mode, size_t* count) {
    return g_hook != nullptr && g_hook(op, path.c_str(), mode, count, g_hookCtx);
}

#if !defined(_WIN32)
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
            pat = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pat == '*') ++pat;
    return *pat == '\0';
}

std::string RootDir() {
    if (!g_root.empty()) return g_root;
    std::error_code ec;
    return fs::current_path(ec).string();
}

}  // namespace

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
            current = current.parent_path();
            continue;
        }
        std::error_code ec;
        fs::path exact = current / part;
        if (!fs::exists(exact, ec)) {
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
    std::string native = Resolve(path);
    if (Faulted(Op::Open, native, mode, nullptr)) return nullptr;
    FILE* fp = std::fopen(native.c_str(), mode);
    if (fp == nullptr) return nullptr;
    return new File{fp, native, false};
}

size_t Read(File* f, void* buf, size_t n) {
    if (f == nullptr || buf == nullptr) return 0;
    size_t want = n;
    if (Faulted(Op::Read, f->path, nullptr, &want)) return 0;
    return std::fread(buf, 1, std::min(want, n), f->fp);
}

bool ReadLine(File* f, char* buf, size_t size) {
    if (f == nullptr || buf == nullptr || size == 0) return false;
    size_t limit = size - 1;
    if (Faulted(Op::Read, f->path, nullptr, &limit)) return false;
    limit = std::min(limit, size - 1);
    size_t len = 0;
    int c = std::fgetc(f->fp);
    if (c == EOF) {
        buf[0] = '\0';
        return false;
    }
    while (c != EOF && c != '\n') {
        if (len < limit) buf[len++] = static_cast<char>(c);
        c = std::fgetc(f->fp);
    }
    if (len > 0 && buf[len - 1] == '\r') --len;
    buf[len] = '\0';
    return true;
}

size_t Write(File* f, const void* buf, size_t n) {
    if (f == nullptr || buf == nullptr) return 0;
    size_t allowed = n;
    if (Faulted(Op::Write, f->path, nullptr, &allowed)) {
        f->failed = true;
        return 0;
    }
    allowed = std::min(allowed, n);
    size_t done = std::fwrite(buf, 1, allowed, f->fp);
    if (done != n) f->failed = true;
    return done;
}

int Close(File* f) {
    if (f == nullptr) return -1;
    bool ok = !f->failed;
    if (std::fclose(f->fp) != 0) ok = false;
    delete f;
    return ok ? 0 : -1;
}

int Remove(const char* path) {
    if (path == nullptr) return -1;
    std::string native = Resolve(path);
    if (Faulted(Op::Remove, native, nullptr, nullptr)) return -1;
    return std::remove(native.c_str()) == 0 ? 0 : -1;
}

int Replace(const char* from, const char* to) {
    if (from == nullptr || to == nullptr) return -1;
    std::string source = Resolve(from);
    std::string target = Resolve(to);
    if (Faulted(Op::Replace, target, nullptr, nullptr)) return -1;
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
    std::error_code ec;
    return fs::exists(Resolve(path), ec);
}

int List(const char* pattern, ListFn fn, void* ctx) {
    if (pattern == nullptr || fn == nullptr) return -1;
    std::string text(pattern);
    std::replace(text.begin(), text.end(), '\\', '/');
    size_t slash = text.rfind('/');
    std::string folder = slash == std::string::npos ? std::string(".") : text.substr(0, slash);
    std::string mask = slash == std::string::npos ? text : text.substr(slash + 1);
    std::string native = Resolve(folder.c_str());
    if (Faulted(Op::List, native, nullptr, nullptr)) return -1;

    std::error_code ec;
    std::vector<std::string> names;
    fs::directory_iterator it(native, ec);
    if (ec) return -1;
    for (fs::directory_iterator endIt; it != endIt; it.increment(ec)) {
        if (ec) break;
        if (!it->is_regular_file(ec)) continue;
        std::string name = it->path().filename().string();
        if (Matches(mask.c_str(), name.c_str())) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    int handed = 0;
    for (const std::string& name : names) {
        ++handed;
        if (!fn(name.c_str(), ctx)) break;
    }
    return handed;
}

}  // namespace hostfile
