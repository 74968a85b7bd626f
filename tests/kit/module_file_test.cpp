// What headless_host_add_module makes of a module's sources: a file named as
// the simulator names modules, that exports the entry points it defines and
// nothing else, and whose load hook ties it to the host's module library.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hostapi.h"
#include "world.h"

namespace {

const std::string kModule = std::string(KIT_ROOT) + "/Modules/Beacon.dll";

class BeaconFile : public ::testing::Test {
protected:
    void SetUp() override {
        // A module still loaded from an earlier test would not run its hook again.
        void* loaded = dlopen(kModule.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (loaded != nullptr) dlclose(loaded);
        ASSERT_EQ(loaded, nullptr) << "the module is loaded already";
        host::ModuleLibrary::InitLibCalls().clear();
        lib = dlopen(kModule.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib, nullptr) << dlerror();
    }
    void TearDown() override {
        if (lib != nullptr) dlclose(lib);
    }
    void* lib = nullptr;
};

TEST_F(BeaconFile, ExportsTheEntryPointsItDefinesAndNothingElse) {
    for (const char* entry : {"ovcInit", "ovcExit", "InitModule", "ExitModule"})
        EXPECT_NE(dlsym(lib, entry), nullptr) << entry;
    // Marked for export in the code, but no entry point.
    EXPECT_EQ(dlsym(lib, "BeaconSerial"), nullptr);
}

TEST_F(BeaconFile, ItsLoadHookCallsInitLib) {
    Dl_info where;
    ASSERT_NE(dladdr(dlsym(lib, "ovcInit"), &where), 0);
    const std::vector<HINSTANCE>& calls = host::ModuleLibrary::InitLibCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), where.dli_fbase), calls.end());
}

}  // namespace
