// The load and unload hook of a vessel module: ties the module to the host's
// module library when the operating system's loader attaches it, and runs the
// module's own exit routine when it is detached. This is the one place where
// the platforms differ.
#include "hostapi.h"

namespace {

typedef void (*ExitRoutine)(HINSTANCE);

ExitRoutine g_exitRoutine = nullptr;
HINSTANCE g_instance = nullptr;

}  // namespace

#if defined(_WIN32)

namespace {

// GetProcAddress searches the module's own exports only.
ExitRoutine FindOwnExport(HINSTANCE self, const char* name) {
    // Through the generic function pointer type, which converts to any other.
    return reinterpret_cast<ExitRoutine>(reinterpret_cast<void (*)()>(GetProcAddress(self, name)));
}

}  // namespace

// C linkage: the runtime's DLL entry calls DllMain by that name.
extern "C" BOOL WINAPI DllMain(HINSTANCE hModule, DWORD reason, LPVOID) {
    switch (reason) {
        case DLL_PROCESS_ATTACH:
            g_instance = hModule;
            InitLib(hModule);
            g_exitRoutine = FindOwnExport(hModule, "ExitModule");
            if (g_exitRoutine == nullptr) g_exitRoutine = FindOwnExport(hModule, "opcDLLExit");
            break;
        case DLL_PROCESS_DETACH:
            if (g_exitRoutine != nullptr) g_exitRoutine(hModule);
            break;
        default:
            break;
    }
    return TRUE;
}

#else

#include <dlfcn.h>

namespace {

// dlsym on a library handle also searches the libraries it depends on, so a
// routine counts only when it lies in this module itself.
ExitRoutine FindOwnExport(void* self, const char* name) {
    void* sym = dlsym(self, name);
    Dl_info where;
    if (sym == nullptr || dladdr(sym, &where) == 0 || where.dli_fbase != g_instance) return nullptr;
    return reinterpret_cast<ExitRoutine>(sym);
}

__attribute__((constructor)) void ModuleAttach() {
    Dl_info self;
    if (dladdr(reinterpret_cast<void*>(&ModuleAttach), &self) == 0) return;
    g_instance = self.dli_fbase;
    InitLib(g_instance);
    void* handle = dlopen(self.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (handle == nullptr) return;
    g_exitRoutine = FindOwnExport(handle, "ExitModule");
    if (g_exitRoutine == nullptr) g_exitRoutine = FindOwnExport(handle, "opcDLLExit");
    dlclose(handle);
}

__attribute__((destructor)) void ModuleDetach() {
    if (g_exitRoutine != nullptr) g_exitRoutine(g_instance);
}

}  // namespace

#endif
