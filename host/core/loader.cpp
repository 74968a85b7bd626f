#include "loader.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#if !defined(_WIN32)
#include <dlfcn.h>
#include <link.h>
#endif

namespace host {
namespace loader {

#if defined(_WIN32)

namespace {

std::string LastError() {
    DWORD code = GetLastError();
    char text[512] = "";
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                             text, sizeof text, nullptr);
    while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == ' ' || text[n - 1] == '.'))
        text[--n] = '\0';
    return n > 0 ? std::string(text) : "error " + std::to_string(code);
}

}  // namespace

void* Load(const std::string& path, std::string* error) {
    // The loader wants backslashes, and the wide call takes any file name.
    std::wstring native = std::filesystem::path(path).make_preferred().wstring();
    HMODULE lib = LoadLibraryW(native.c_str());
    if (lib == nullptr && error != nullptr) *error = LastError();
    return reinterpret_cast<void*>(lib);
}

void Unload(void* lib) {
    if (lib != nullptr) FreeLibrary(static_cast<HMODULE>(lib));
}

void* Find(void* lib, const char* name) {
    if (lib == nullptr) return nullptr;
    // Through the generic function pointer type, which converts to any other.
    return reinterpret_cast<void*>(
        reinterpret_cast<void (*)()>(GetProcAddress(static_cast<HMODULE>(lib), name)));
}

HINSTANCE Instance(void* lib) { return static_cast<HINSTANCE>(lib); }

std::string ProgramFile() {
    std::vector<wchar_t> buf(MAX_PATH);
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return std::string();
        if (n < buf.size()) return std::filesystem::path(std::wstring(buf.data(), n)).string();
        buf.resize(buf.size() * 2);
    }
}

const void* CodeTarget(const void* code) {
    // A module's reference to a function of the host library, such as a
    // slot of its vtable for a callback it does not override, is the import
    // stub that the linker made in the module: "jmp qword ptr [rip + d]",
    // which jumps through the module's import table to the function.
    const unsigned char* p = static_cast<const unsigned char*>(code);
#if defined(__x86_64__) || defined(_M_X64)
    if (p != nullptr && p[0] == 0xFF && p[1] == 0x25) {
        int32_t d;
        std::memcpy(&d, p + 2, sizeof d);
        const void* target;
        std::memcpy(&target, p + 6 + d, sizeof target);
        return target;
    }
#endif
    return code;
}

#else

void* Load(const std::string& path, std::string* error) {
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr && error != nullptr) {
        const char* why = dlerror();
        *error = why != nullptr ? why : "unknown error";
    }
    return lib;
}

void Unload(void* lib) {
    if (lib != nullptr) dlclose(lib);
}

void* Find(void* lib, const char* name) {
    if (lib == nullptr) return nullptr;
    // dlsym also searches the libraries the module depends on; an export
    // counts only when it lies in the module itself.
    void* sym = dlsym(lib, name);
    Dl_info where;
    if (sym == nullptr || dladdr(sym, &where) == 0 || where.dli_fbase != Instance(lib)) return nullptr;
    return sym;
}

HINSTANCE Instance(void* lib) {
    link_map* map = nullptr;
    if (lib == nullptr || dlinfo(lib, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return nullptr;
    Dl_info where;
    return dladdr(map->l_ld, &where) != 0 ? where.dli_fbase : nullptr;
}

std::string ProgramFile() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

const void* CodeTarget(const void* code) {
    // The dynamic loader puts the function's own address wherever a module
    // refers to a function of the host library.
    return code;
}

#endif

}  // namespace loader
}  // namespace host
