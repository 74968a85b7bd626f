// The crew type table: identity file names, the built-in types and the EVA
// mesh they select.
#include <string>

#include "crew_fixture.h"
#include "hostfile.h"

namespace crewtest {
namespace {

const char* const IDENTITY_DIR = "Config/UMMUIdConfig/";
// Rows the built-in types add. The passenger in row 0 is not among them, so expected counts are 1
// + rows read from the folder + 16.
const int BUILTIN_COUNT = 16;

class TypesTest : public CrewTest {
protected:
    void SetUp() override {
        CrewTest::SetUp();
        root.Remove(IDENTITY_DIR);
    }
    void AddIdentityFile(const std::string& name) { root.Write(IDENTITY_DIR + name, "; identity\n"); }
    // Builds the table from the folder as it is now.
    void Build() {
        // One test may build many times, and each build must show the present folder alone, so the
        // state left by the last one goes first.
        ResetCrewStateForTests();
        CrewManager::BuildCrewTypeTable();
    }
    // Matches case exactly and gives the lowest row with that code, or -1.
    int FindCode(const std::string& code) const {
        for (int i = 0; i < crewTypes.count; ++i)
            if (code == crewTypes.rows[i].code) return i;
        return -1;
    }
};

struct IdentityName {
    std::string file;
    bool valid;
    const char* code;
    const char* mesh;
    const char* function;
};

// Each name stands alone in the folder. The first two hyphens split it: a-b-c-DE.cfg gives mesh a,
// function b and the rest, c-DE, as code. The code ends at the first dot and has two to four
// characters, so C and Codes are refused. A mesh of 18 characters passes and one of 19 is refused,
// while a function of 30 is cut to 24.
TEST_F(TypesTest, IdentityFileNamesGiveMeshFunctionAndCode) {
    const std::string mesh18(18, 'm'), mesh19(19, 'm');
    const std::string function30(30, 'f');
    const std::string huge = std::string(120, 'a') + "-" + std::string(120, 'b') + "-Cd.cfg";
    const IdentityName cases[] = {
        {"ummuMedic-doctor-Med.cfg", true, "Med", "ummu/ummuMedic", "doctor"},
        {"-pilot-Pi.cfg", true, "Pi", "ummu/", "pilot"},
        {"x--Four.cfg", true, "Four", "ummu/x", ""},
        {"a-b-c-DE.cfg", true, "c-DE", "ummu/a", "b"},
        {"x-y-AB.tmp.cfg", true, "AB", "ummu/x", "y"},
        {"X-Y-ab.CFG", true, "ab", "ummu/X", "Y"},
        {mesh18 + "-f-Ab.cfg", true, "Ab", "ummu/mmmmmmmmmmmmmmmmmm", "f"},
        {"m-" + function30 + "-Ab.cfg", true, "Ab", "ummu/m", "ffffffffffffffffffffffff"},
        {huge, false, "", "", ""},
        {mesh19 + "-f-Ab.cfg", false, "", "", ""},
        {"nohyphen.cfg", false, "", "", ""},
        {"one-hyphen.cfg", false, "", "", ""},
        {"a-b-C.cfg", false, "", "", ""},
        {"a-b-Codes.cfg", false, "", "", ""},
        {"a-b-.cfg", false, "", "", ""},
        {std::string(250, '-') + ".cfg", false, "", "", ""},
        {"a-b-AB.txt", false, "", "", ""},
    };
    for (const IdentityName& c : cases) {
        SCOPED_TRACE(c.file);
        root.Remove(IDENTITY_DIR);
        AddIdentityFile(c.file);
        Build();
        ASSERT_EQ(crewTypes.count, 1 + (c.valid ? 1 : 0) + BUILTIN_COUNT);
        EXPECT_STREQ(crewTypes.rows[0].mesh, "ummu/ummu");
        EXPECT_STREQ(crewTypes.rows[0].function, "passenger");
        if (!c.valid) {
            EXPECT_STREQ(crewTypes.rows[1].code, "Capt");
            continue;
        }
        EXPECT_STREQ(crewTypes.rows[1].code, c.code);
        EXPECT_STREQ(crewTypes.rows[1].mesh, c.mesh);
        EXPECT_STREQ(crewTypes.rows[1].function, c.function);
    }
}

TEST_F(TypesTest, ABadNameIsPassedOverAndTheFilesAfterItAreStillRead) {
    AddIdentityFile("aaa.cfg");
    AddIdentityFile("bbb-nothing.cfg");
    AddIdentityFile("ccc-cook-Ck.cfg");
    Build();
    EXPECT_EQ(crewTypes.count, 2 + BUILTIN_COUNT);
    EXPECT_STREQ(crewTypes.rows[1].code, "Ck");
}

// Only valid names count toward the limit: with 13 of them the two broken files make 15 in the
// folder, and the built-in types still join. That gives 1 + 13 + 16 = 30 rows, with Capt at 14 and
// Spe at 29. With 14 valid names there are 15 rows and neither code is found.
TEST_F(TypesTest, BuiltInTypesJoinOnlyAFolderOfThirteenOrFewer) {
    for (int valid : {0, 13, 14}) {
        SCOPED_TRACE(valid);
        root.Remove(IDENTITY_DIR);
        // i % 10 keeps the code at two characters. From i = 10 on the codes repeat, C0 again for
        // mesh10, and those files still get rows.
        for (int i = 0; i < valid; ++i)
            AddIdentityFile("mesh" + std::to_string(i) + "-job-C" + std::to_string(i % 10) + ".cfg");
        AddIdentityFile("broken.cfg");
        AddIdentityFile("also-broken-X.cfg");
        Build();
        bool builtins = valid <= 13;
        EXPECT_EQ(crewTypes.count, 1 + valid + (builtins ? BUILTIN_COUNT : 0));
        EXPECT_EQ(FindCode("Capt"), builtins ? 1 + valid : -1);
        EXPECT_EQ(FindCode("Spe"), builtins ? valid + BUILTIN_COUNT : -1);
    }
}

TEST_F(TypesTest, TheBuiltInTypesInTheirOrder) {
    Build();  // no identity folder at all
    const char* const codes[] = {"Capt", "Ast",  "Sec",  "Vip",  "Sci", "Bio", "Doc",  "Geo",
                                 "Exo",  "Clim", "APhy", "Chem", "Eng", "Min", "Tech", "Spe"};
    ASSERT_EQ(crewTypes.count, 1 + BUILTIN_COUNT);
    for (int i = 0; i < BUILTIN_COUNT; ++i) EXPECT_STREQ(crewTypes.rows[1 + i].code, codes[i]);
    EXPECT_STREQ(crewTypes.rows[11].mesh, "ummu/ummuSCI");
    EXPECT_STREQ(crewTypes.rows[11].function, "astrophysicist");
    EXPECT_STREQ(crewTypes.rows[16].function, "mission specialist");
}

// The passenger takes row 0 and leaves 252 rows for files: m1000 lands in row 1 and m1251 in row
// 252. The last eight files are dropped, and no built-in type joins.
TEST_F(TypesTest, TheFolderFillsTheTableUpTo253Rows) {
    for (int i = 0; i < 260; ++i) AddIdentityFile("m" + std::to_string(1000 + i) + "-f-Ab.cfg");
    Build();
    EXPECT_EQ(crewTypes.count, 253);
    EXPECT_STREQ(crewTypes.rows[252].mesh, "ummu/m1251");
    EXPECT_STREQ(crewTypes.rows[253].mesh, "");
}

TEST_F(TypesTest, OnlyTheFirstSuccessfulInitBuildsTheTable) {
    AddIdentityFile("ummuMedic-doctor-Med.cfg");
    CrewManager second;
    ASSERT_EQ(crew.Init(hShip), 1);
    EXPECT_EQ(FindCode("Med"), 1);
    AddIdentityFile("ummuZed-zoologist-Zoo.cfg");
    // This Init succeeds too, but leaves the table, which both managers share, as the first one
    // built it.
    ASSERT_EQ(second.Init(hShip), 1);
    EXPECT_EQ(FindCode("Zoo"), -1);
}

struct MeshCase {
    const char* typeCode;
    const char* mesh;
};

TEST_F(TypesTest, EvaMeshFollowsTheTypeCodeIgnoringCase) {
    AddIdentityFile("ummuMedic-doctor-Med.cfg");
    SetUpCrew(crew, hShip, 2);
    // Techn must not match Tech by its beginning. Unknown, empty and null codes fall back to the
    // passenger's mesh.
    const MeshCase cases[] = {
        {"tech", "ummu/ummuTECH"}, {"TECH", "ummu/ummuTECH"}, {"Doc", "ummu/ummuMED"},
        {"capt", "ummu/ummup"},    {"med", "ummu/ummuMedic"}, {"Zzz", "ummu/ummu"},
        {"Techn", "ummu/ummu"},    {"", "ummu/ummu"},         {nullptr, "ummu/ummu"},
    };
    for (const MeshCase& c : cases) {
        SCOPED_TRACE(c.typeCode ? c.typeCode : "(absent)");
        EXPECT_STREQ(crew.SelectEvaMesh(c.typeCode), c.mesh);
    }
    // the default text in another case is still the default
    ASSERT_EQ(crew.SetEvaMesh("ummu\\ummu"), 1);
    EXPECT_STREQ(crew.SelectEvaMesh("Doc"), "ummu/ummuMED");
}

// An override comes back as it was given, backslash included, even for an unknown, empty or null
// code.
TEST_F(TypesTest, AnOverrideMeshWinsOverEveryTypeCode) {
    SetUpCrew(crew, hShip, 2);
    ASSERT_EQ(crew.SetEvaMesh("Corvane\\suit"), 1);
    for (const char* code : {"Tech", "Doc", "", "Zzz"})
        EXPECT_STREQ(crew.SelectEvaMesh(code), "Corvane\\suit");
    EXPECT_STREQ(crew.SelectEvaMesh(nullptr), "Corvane\\suit");
}

TEST_F(TypesTest, TheStagedRootKeepsTheBuiltInTypes) {
    testsupport::TempRoot fresh;  // the root as the build stages it
    ResetCrewStateForTests();
    hostfile::SetRoot(fresh.Path());
    CrewManager::BuildCrewTypeTable();
    hostfile::SetRoot(root.Path());
    // More than 17 rows means at least one staged file was read. At most 30 means no more than 13
    // were, since a 14th would keep the built-in types out.
    EXPECT_GT(crewTypes.count, 1 + BUILTIN_COUNT);
    EXPECT_LE(crewTypes.count, 14 + BUILTIN_COUNT);
    EXPECT_GE(FindCode("Capt"), 2);
}

}  // namespace
}  // namespace crewtest
