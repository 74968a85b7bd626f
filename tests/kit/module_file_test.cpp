// What headless_host_add_module makes of a module's sources: a file named as
// the simulator names modules, that exports the entry points it defines and
// nothing else, and whose load hook ties it to the host's module library.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hostapi.h"
#include "loader.h"
#include "module_library.h"
#include "world.h"

namespace {

const std::string kModule = std::string(KIT_ROOT) + "/Modules/Beacon.dll";

class BeaconFile : public ::testing::Test {
protected:
    // The load hook runs as the module comes into the process: no test of
    // this suite keeps it loaded after its end.
    void SetUp() override {
        host::ModuleLibrary::InitLibCalls().clear();
        std::string error;
        lib = host::loader::Load(kModule, &error);
        ASSERT_NE(lib, nullptr) << error;
    }
    void TearDown() override { host::loader::Unload(lib); }
    void* lib = nullptr;
};

TEST_F(BeaconFile, ExportsTheEntryPointsItDefinesAndNothingElse) {
    for (const char* entry : {"ovcInit", "ovcExit", "InitModule", "ExitModule"})
        EXPECT_NE(host::loader::Find(lib, entry), nullptr) << entry;
    // Marked for export in the code, but no entry point.
    EXPECT_EQ(host::loader::Find(lib, "BeaconSerial"), nullptr);
}

TEST_F(BeaconFile, ItsLoadHookCallsInitLib) {
    HINSTANCE instance = host::loader::Instance(lib);
    ASSERT_NE(instance, nullptr);
    const std::vector<HINSTANCE>& calls = host::ModuleLibrary::InitLibCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), instance), calls.end());
}

}  // namespace
