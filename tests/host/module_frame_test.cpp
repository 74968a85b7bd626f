// The module files as the host meets them: their exports, the load and unload
// hook, the version cache and the creation entry points.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "host_fixture.h"

namespace {

// Names of the symbols a shared object defines in its dynamic symbol table.
std::set<std::string> DefinedExports(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::set<std::string> names;
    if (bytes.size() < sizeof(Elf64_Ehdr) || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0) return names;
    Elf64_Ehdr eh;
    std::memcpy(&eh, bytes.data(), sizeof eh);
    auto section = [&](size_t i) {
        Elf64_Shdr sh;
        std::memcpy(&sh, bytes.data() + eh.e_shoff + i * eh.e_shentsize, sizeof sh);
        return sh;
    };
    for (size_t i = 0; i < eh.e_shnum; ++i) {
        Elf64_Shdr sh = section(i);
        if (sh.sh_type != SHT_DYNSYM) continue;
        Elf64_Shdr strtab = section(sh.sh_link);
        for (size_t k = 0; k < sh.sh_size / sizeof(Elf64_Sym); ++k) {
            Elf64_Sym sym;
            std::memcpy(&sym, bytes.data() + sh.sh_offset + k * sizeof sym, sizeof sym);
            int bind = ELF64_ST_BIND(sym.st_info);
            if (sym.st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK)) continue;
            names.insert(std::string(bytes.data() + strtab.sh_offset + sym.st_name));
        }
    }
    return names;
}

std::string ModulePath(const std::string& name) {
    return testsupport::StagedRoot() + "/Modules/" + name + ".dll";
}

struct ExportCase {
    const char* module;
    std::set<std::string> exports;
};

// Named in test output; printed as raw bytes, its padding would count as a
// read of uninitialised memory under valgrind.
void PrintTo(const ExportCase& c, std::ostream* os) { *os << c.module; }

class ModuleExports : public ::testing::TestWithParam<ExportCase> {};

TEST_P(ModuleExports, ExportExactlyTheEntryPointsOfTheirModule) {
    EXPECT_EQ(DefinedExports(ModulePath(GetParam().module)), GetParam().exports);
}

const std::set<std::string> kFullEntry = {"ovcInit",    "ovcExit",    "InitModule",
                                          "ExitModule", "ModuleDate", "GetModuleVersion"};

INSTANTIATE_TEST_SUITE_P(Modules, ModuleExports,
                         ::testing::Values(ExportCase{"Vandor", kFullEntry},
                                           ExportCase{"Whirlcone", kFullEntry},
                                           ExportCase{"Korvan", {"ovcInit", "ovcExit"}}),
                         [](const auto& info) { return std::string(info.param.module); });

class ModuleFrameTest : public ProbeTest {
protected:
    void* Symbol(const std::string& module, const char* name) {
        std::string error;
        const host::Module* m = world->LoadModule(module, &error);
        EXPECT_NE(m, nullptr) << error;
        return m ? dlsym(m->lib, name) : nullptr;
    }
    bool CalledInitLib(const std::string& module) {
        std::string path = world->FindModule(module)->path;
        for (HINSTANCE h : host::ModuleLibrary::InitLibCalls()) {
            Dl_info info;
            if (dladdr(h, &info) != 0 && info.dli_fbase == h && path == info.dli_fname) return true;
        }
        return false;
    }
    void TearDown() override {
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
    EXPECT_STREQ(vandor(), "Nov 18 2012");
}

TEST_F(ModuleFrameTest, ModuleVersionAsksTheLibraryOnceAndKeepsTheAnswer) {
    for (const char* module : {"Vandor", "Whirlcone"}) {
        SCOPED_TRACE(module);
        auto version = reinterpret_cast<int (*)()>(Symbol(module, "GetModuleVersion"));
        ASSERT_NE(version, nullptr);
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
    EXPECT_EQ(host::ModuleLibrary::Date2IntCalls() - before, 2);
    host::ModuleLibrary::date2IntResult = 7;
    EXPECT_EQ(version(), 7);
    host::ModuleLibrary::date2IntResult = 9;
    EXPECT_EQ(version(), 7);
    EXPECT_EQ(host::ModuleLibrary::Date2IntCalls() - before, 3);
}

TEST_F(ModuleFrameTest, LoadHookInitialisesTheLibraryForLanderAndDustDevilOnly) {
    Symbol("Vandor", "ovcInit");
    Symbol("Whirlcone", "ovcInit");
    Symbol("Korvan", "ovcInit");
    EXPECT_TRUE(CalledInitLib("Vandor"));
    EXPECT_TRUE(CalledInitLib("Whirlcone"));
    EXPECT_FALSE(CalledInitLib("Korvan"));
}

TEST_F(ModuleFrameTest, UnloadRunsTheExitRoutineFoundAtLoad) {
    struct Case {
        const char* module;
        const char* mark;
    };
    for (Case c : {Case{"HookExit", "ExitModule ran"}, Case{"HookFallback", "opcDLLExit ran"}}) {
        SCOPED_TRACE(c.module);
        world->DebugLine()[0] = '\0';
        Symbol(c.module, "ovcInit");
        EXPECT_TRUE(CalledInitLib(c.module));
        EXPECT_STREQ(world->DebugLine(), "");
        world->UnloadModules();
        EXPECT_STREQ(world->DebugLine(), c.mark);
    }
}

TEST_F(ModuleFrameTest, ObjectsMadeAndDroppedAtOnceAreFreedCleanly) {
    host::Vessel* anchor = Create("Anchor", "Crate");
    for (const char* module : {"Vandor", "Whirlcone", "Korvan"}) {
        SCOPED_TRACE(module);
        auto init = reinterpret_cast<VESSEL* (*)(OBJHANDLE, int)>(Symbol(module, "ovcInit"));
        auto exit = reinterpret_cast<void (*)(VESSEL*)>(Symbol(module, "ovcExit"));
        ASSERT_TRUE(init && exit);
        VESSEL* a = init(reinterpret_cast<OBJHANDLE>(anchor->handle), 1);
        VESSEL* b = init(reinterpret_cast<OBJHANDLE>(anchor->handle), 1);
        ASSERT_NE(a, nullptr);
        EXPECT_NE(a, b);
        exit(a);
        exit(b);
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
    root.Write("Config/Vessels/Sneaky.cfg", "Module = ../../etc/passwd\n");
    EXPECT_EQ(world->Create("Sneaky", "Sneaky", _V(0, 0, 0), &error), nullptr);
    EXPECT_NE(error.find("bad module name"), std::string::npos) << error;
    EXPECT_TRUE(world->Vessels().empty());
}

}  // namespace
