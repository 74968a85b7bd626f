// The module files as the host meets them: their exports, the load and unload
// hook, the version cache and the creation entry points.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>

#include "host_fixture.h"
#include "host_run.h"
#include "loader.h"
#include "module_file.h"
#include "module_library.h"

namespace {

// Examines the built modules in two ways: as bytes, to compare the names they export and import,
// and loaded into a world, to call their entry points. The fixture looks a function up by name and
// the tests cast it to its signature before calling it. What the modules do in return is read from
// records kept by the host's module library, from the world's debug line or from the error text of
// a refused creation. The library's records are static and outlast a test, so the version tests
// compare call counts before and after.
std::string ModulePath(const std::string& name) {
    return testsupport::StagedRoot() + "/Modules/" + name + ".dll";
}

// The set is compared whole, so an export too many fails the test just as a missing one does.
struct ExportCase {
    const char* module;
    std::set<std::string> exports;
};

// Named in test output; printed as raw bytes, its padding would count as a
// read of uninitialised memory under valgrind.
void PrintTo(const ExportCase& c, std::ostream* os) { *os << c.module; }

class ModuleExports : public ::testing::TestWithParam<ExportCase> {};

TEST_P(ModuleExports, ExportExactlyTheEntryPointsOfTheirModule) {
    ModuleFile file = ReadModuleFile(ModulePath(GetParam().module));
    // Stops at a file that could not be read, which would otherwise show up as a puzzling
    // difference in exports.
    ASSERT_NE(file.format, ModuleFile::Unreadable);
    EXPECT_EQ(file.exports, GetParam().exports);
}

const std::set<std::string> kFullEntry = {"ovcInit",    "ovcExit",    "InitModule",
                                          "ExitModule", "ModuleDate", "GetModuleVersion"};

INSTANTIATE_TEST_SUITE_P(Modules, ModuleExports,
                         ::testing::Values(ExportCase{"Vandor", kFullEntry},
                                           ExportCase{"Whirlcone", kFullEntry},
                                           ExportCase{"Korvan", {"ovcInit", "ovcExit"}},
                                           ExportCase{"UMmu", {"ovcInit", "ovcExit"}}),
                         [](const auto& info) { return std::string(info.param.module); });

// The HUD's device context is the host's canvas, which the platform's own
// graphics library knows nothing of: the lander's text output must reach
// the host, whatever order the libraries were linked in.
TEST(ModuleImports, TheLanderTakesItsHudTextOutputFromTheHost) {
    ModuleFile file = ReadModuleFile(ModulePath("Vandor"));
    ASSERT_NE(file.format, ModuleFile::Unreadable);
    if (file.format != ModuleFile::Pe) GTEST_SKIP() << "only a Windows DLL names the library of each import";
    std::set<std::string> from, names;
    for (const auto& [dll, imported] : file.imports)
        for (const std::string& name : imported)
            if (name.find("TextOut") != std::string::npos) {
                from.insert(dll);
                names.insert(name);
            }
    // This also fails when no text import was found at all, so the loop over names at the end
    // cannot pass by having nothing to check.
    EXPECT_EQ(from, std::set<std::string>{"hostcore.dll"});
    // The reader gives DLL names in lower case, so this one spelling is enough.
    EXPECT_EQ(file.imports.count("gdi32.dll"), 0u);
    // The loader binds each of those names in the host library beside the program.
    ModuleFile host = ReadModuleFile(
        (std::filesystem::path(testsupport::HostProgram()).parent_path() / "hostcore.dll").string());
    ASSERT_EQ(host.format, ModuleFile::Pe);
    for (const std::string& name : names) EXPECT_EQ(host.exports.count(name), 1u) << name;
}

class ModuleFrameTest : public ProbeTest {
protected:
    // Loads the module and gives the address of the named export, or null when the load fails. It
    // returns a value, so it can only use EXPECT; callers must check the pointer before calling
    // through it. Some tests call it just to have the module loaded.
    void* Symbol(const std::string& module, const char* name) {
        std::string error;
        const host::Module* m = world->LoadModule(module, &error);
        EXPECT_NE(m, nullptr) << error;
        return m ? host::loader::Find(m->lib, name) : nullptr;
    }
    // With the instance that the host's loader gives for the module file.
    bool CalledInitLib(const std::string& module) {
        // The module has to be loaded already, as the result of FindModule is used directly.
        HINSTANCE instance = host::loader::Instance(world->FindModule(module)->lib);
        const std::vector<HINSTANCE>& calls = host::ModuleLibrary::InitLibCalls();
        // A null instance counts as not called, so it cannot match a null entry in the record.
        return instance != nullptr && std::find(calls.begin(), calls.end(), instance) != calls.end();
    }
    void TearDown() override {
        // The override is static and would otherwise feed its made-up result to later tests.
        host::ModuleLibrary::overrideDate2Int = false;
        ProbeTest::TearDown();
    }
};

TEST_F(ModuleFrameTest, ModuleDateGivesTheBuildDateOfEachModule) {
    auto vandor = reinterpret_cast<const char* (*)()>(Symbol("Vandor", "ModuleDate"));
    auto whirlcone = reinterpret_cast<const char* (*)()>(Symbol("Whirlcone", "ModuleDate"));
    ASSERT_TRUE(vandor && whirlcone);
    EXPECT_STREQ(vandor(), "Nov 18 2012");
    EXPECT_STREQ(whirlcone(), "Nov 21 2012");
    // Asked again after the other module, to show that neither answer disturbs the other.
    EXPECT_STREQ(vandor(), "Nov 18 2012");
}

TEST_F(ModuleFrameTest, ModuleVersionAsksTheLibraryOnceAndKeepsTheAnswer) {
    for (const char* module : {"Vandor", "Whirlcone"}) {
        SCOPED_TRACE(module);
        auto version = reinterpret_cast<int (*)()>(Symbol(module, "GetModuleVersion"));
        ASSERT_NE(version, nullptr);
        // The counter runs on across modules and tests, so only the difference means anything. A
        // difference of 1 also needs the module's cache to be empty at this point.
        int before = host::ModuleLibrary::Date2IntCalls();
        EXPECT_EQ(version(), 20100830);
        EXPECT_EQ(version(), 20100830);
        EXPECT_EQ(host::ModuleLibrary::Date2IntCalls() - before, 1);
    }
}

TEST_F(ModuleFrameTest, ModuleVersionAsksAgainOnlyWhileTheAnswerIsZero) {
    auto version = reinterpret_cast<int (*)()>(Symbol("Whirlcone", "GetModuleVersion"));
    ASSERT_NE(version, nullptr);
    host::ModuleLibrary::overrideDate2Int = true;
    host::ModuleLibrary::date2IntResult = 0;
    int before = host::ModuleLibrary::Date2IntCalls();
    EXPECT_EQ(version(), 0);
    EXPECT_EQ(version(), 0);
    // Zero is not kept as an answer, so both calls went to the library.
    EXPECT_EQ(host::ModuleLibrary::Date2IntCalls() - before, 2);
    host::ModuleLibrary::date2IntResult = 7;
    EXPECT_EQ(version(), 7);
    host::ModuleLibrary::date2IntResult = 9;
    EXPECT_EQ(version(), 7);
    // Two calls that gave 0 and one that gave 7 make three. The 9 was never fetched, because 7 was
    // already kept.
    EXPECT_EQ(host::ModuleLibrary::Date2IntCalls() - before, 3);
}

TEST_F(ModuleFrameTest, LoadHookInitialisesTheLibraryForLanderAndDustDevilOnly) {
    Symbol("Vandor", "ovcInit");
    Symbol("Whirlcone", "ovcInit");
    Symbol("Korvan", "ovcInit");
    EXPECT_TRUE(CalledInitLib("Vandor"));
    EXPECT_TRUE(CalledInitLib("Whirlcone"));
    // Korvan is loaded just like the other two, so its absence from the record comes from the
    // module and not from a skipped load.
    EXPECT_FALSE(CalledInitLib("Korvan"));
}

TEST_F(ModuleFrameTest, UnloadRunsTheExitRoutineFoundAtLoad) {
    struct Case {
        const char* module;
        const char* mark;
    };
    // Each module leaves its own mark on the debug line, which shows which exit routine ran.
    for (Case c : {Case{"HookExit", "ExitModule ran"}, Case{"HookFallback", "opcDLLExit ran"}}) {
        SCOPED_TRACE(c.module);
        world->DebugLine()[0] = '\0';
        Symbol(c.module, "ovcInit");
        EXPECT_TRUE(CalledInitLib(c.module));
        // Still empty after the load, so the mark checked below can only come from unloading.
        EXPECT_STREQ(world->DebugLine(), "");
        world->UnloadModules();
        EXPECT_STREQ(world->DebugLine(), c.mark);
    }
}

TEST_F(ModuleFrameTest, ObjectsMadeAndDroppedAtOnceAreFreedCleanly) {
    // Lends its handle to the direct calls below, which make objects without going through the
    // world's own creation.
    host::Vessel* anchor = Create("Anchor", "Crate");
    for (const char* module : {"Vandor", "Whirlcone", "Korvan"}) {
        SCOPED_TRACE(module);
        auto init = reinterpret_cast<VESSEL* (*)(OBJHANDLE, int)>(Symbol(module, "ovcInit"));
        auto exit = reinterpret_cast<void (*)(VESSEL*)>(Symbol(module, "ovcExit"));
        ASSERT_TRUE(init && exit);
        VESSEL* a = init(host::World::HandleOf<OBJHANDLE>(anchor->handle), 1);
        VESSEL* b = init(host::World::HandleOf<OBJHANDLE>(anchor->handle), 1);
        ASSERT_NE(a, nullptr);
        // Two objects alive at once must be distinct, or the second exit would free the first
        // again.
        EXPECT_NE(a, b);
        exit(a);
        exit(b);
        // The exit routine has to accept null as well.
        exit(nullptr);
    }
}

TEST_F(ModuleFrameTest, ModulesWithoutTheirFileOrAnExportAreRefusedWithAReason) {
    std::string error;
    EXPECT_EQ(world->Create("Broken", "NoExit", _V(0, 0, 0), &error), nullptr);
    EXPECT_NE(error.find("ovcExit"), std::string::npos) << error;
    root.Write("Config/Vessels/Ghost.cfg", "Module = Nowhere\n");
    EXPECT_EQ(world->Create("Ghost", "Ghost", _V(0, 0, 0), &error), nullptr);
    EXPECT_NE(error.find("Modules/Nowhere.dll not found"), std::string::npos) << error;
    // The reason must be the name itself: "not found" would mean the path had been looked up.
    root.Write("Config/Vessels/Sneaky.cfg", "Module = ../../etc/passwd\n");
    EXPECT_EQ(world->Create("Sneaky", "Sneaky", _V(0, 0, 0), &error), nullptr);
    EXPECT_NE(error.find("bad module name"), std::string::npos) << error;
    // None of the three refusals may leave a half-made vessel in the world.
    EXPECT_TRUE(world->Vessels().empty());
}

}  // namespace
