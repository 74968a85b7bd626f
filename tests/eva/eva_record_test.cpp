// The member record: its bytes, and reading it back from files that may be
// empty, short, long or garbage.
#include <string>

#include "eva_fixture.h"
#include "ummu_addon.h"

namespace evatest {
namespace {

// Lowest byte first, whatever the byte order of the machine running the test: 41 becomes 29 00 00
// 00 in hex.
std::string Le32(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    return s;
}

// Pads with zero bytes to the record's 40-byte text field. The text may have at most 40
// characters, or the unsigned subtraction wraps.
std::string Field(const std::string& text) { return text + std::string(40 - text.size(), '\0'); }

using RecordTest = EvaTest;

// The layout the other tests index into: name at 0, mesh at 40, then 32-bit numbers with valueA at
// 80, valueB at 84, evaValue at 88, weight at 92 and the ejection mark at 100. The name keeps its
// space here, unlike the vessel's name, and 100 is the evaValue when none was set.
TEST_F(RecordTest, AnEvaWritesTheMembersRecordByteForByte) {
    Ship& lander = MakeShip("Lander", 2);
    ASSERT_EQ(lander.crew->AddMember("Ann Lee", 41, 65, 74, "Capt"), 1);
    ASSERT_EQ(lander.crew->EvaMember("Ann Lee"), 1);

    const std::string golden = Field("UMmu_Capt-Ann Lee") + Field("ummu/ummup") + Le32(41) + Le32(65) +
                               Le32(100) + Le32(74) + Le32(0) + Le32(0);
    ASSERT_EQ(golden.size(), 104u);
    EXPECT_EQ(RecordBytes(), golden);
}

TEST_F(RecordTest, AnEjectionIsMarkedInTheRecord) {
    Ship& lander = MakeShip("Lander", 2);
    ASSERT_EQ(lander.crew->AddMember("Bob", 50, 60, 80), 1);
    ASSERT_EQ(lander.crew->EjectMember("Bob"), 1);
    std::string bytes = RecordBytes();
    ASSERT_EQ(bytes.size(), 104u);
    EXPECT_EQ(bytes.substr(0, 9), std::string("UMmu_Bob\0", 9));
    // The last number of the record is 1 for an ejection and 0 for an ordinary EVA.
    EXPECT_EQ(bytes.substr(100, 4), Le32(1));
    // Once out, the next EVA is a plain one again.
    ASSERT_EQ(lander.crew->AddMember("Bob", 50, 60, 80), 1);
    ASSERT_EQ(lander.crew->EvaMember("Bob"), 1);
    EXPECT_EQ(RecordBytes().substr(100, 4), Le32(0));
}

// A value out of range is replaced by a fixed one, not clamped to the limit: 140 becomes 41 and
// not 120, and 4001 becomes 100 and not 4000. AddMember and SetEvaValue accept such values, so the
// replacement shows only in the record.
TEST_F(RecordTest, ValuesOutsideTheFiguresRangesAreReplaced) {
    struct Case {
        int valueA, valueB, evaValue;
        int wantA, wantB, wantEva;
    };
    const Case cases[] = {
        {140, 150, 4001, 41, 60, 100},  // allowed on board, too big for a figure
        {120, 140, 4000, 120, 140, 4000},
        {1, 0, -1, 1, 0, 100},
    };
    Ship& lander = MakeShip("Lander", 2);
    for (const Case& c : cases) {
        ASSERT_EQ(lander.crew->AddMember("Cyd", c.valueA, c.valueB, 90), 1);
        ASSERT_EQ(lander.crew->SetEvaValue(c.evaValue), 1);
        ASSERT_EQ(lander.crew->EvaMember("Cyd"), 1);
        std::string bytes = RecordBytes();
        ASSERT_EQ(bytes.size(), 104u);
        EXPECT_EQ(bytes.substr(80, 4), Le32(c.wantA)) << c.valueA;
        EXPECT_EQ(bytes.substr(84, 4), Le32(c.wantB)) << c.valueB;
        EXPECT_EQ(bytes.substr(88, 4), Le32(c.wantEva)) << c.evaValue;
    }
}

// The type code picks the mesh, so Doc gives a different one from Capt. An override set by
// SetEvaMesh wins over the code.
TEST_F(RecordTest, TheMeshComesFromTheTypeUnlessOverridden) {
    Ship& lander = MakeShip("Lander", 2);
    ASSERT_EQ(lander.crew->AddMember("Dee", 41, 65, 74, "Doc"), 1);
    ASSERT_EQ(lander.crew->EvaMember("Dee"), 1);
    EXPECT_EQ(RecordBytes().substr(40, 40), Field("ummu/ummuMED"));

    // An override longer than the field is cut to 38 characters.
    std::string longMesh(149, 'm');
    ASSERT_EQ(lander.crew->SetEvaMesh(longMesh.c_str()), 1);
    ASSERT_EQ(lander.crew->AddMember("Dee", 41, 65, 74, "Doc"), 1);
    ASSERT_EQ(lander.crew->EvaMember("Dee"), 1);
    // The 38 characters kept are followed by two zero bytes, so the field stays terminated.
    EXPECT_EQ(RecordBytes().substr(40, 40), Field(std::string(38, 'm')));
}

// ReadEvaRecord on what other programs or a crash may leave behind.
TEST_F(RecordTest, FilesOfEveryShapeAreReadWithoutOverrun) {
    // Fewer than 104 bytes are refused, and bytes past the first 104 are ignored. Text without a
    // terminator is still read, cut to 39 characters, but reported as not well formed.
    const EvaRecord good = MakeRecord("UMmu_Capt-Ann Lee", "ummu/ummup", 41, 65, 100, 74);
    const std::string goodBytes = RecordFileBytes(good);
    struct Case {
        const char* what;
        std::string bytes;
        bool read, wellFormed;
        std::string name;
    };
    const Case cases[] = {
        {"empty", "", false, false, ""},
        {"one byte short", goodBytes.substr(0, 103), false, false, ""},
        {"a record and more", goodBytes + std::string(300, 'x'), true, true, "UMmu_Capt-Ann Lee"},
        {"no terminators", std::string(104, 'A'), true, false, std::string(39, 'A')},
        {"high bytes", std::string(104, '\xff'), true, false, std::string(39, '\xff')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        root.Write("Config/UMmutmp.cfg", c.bytes);
        // Filled with recognisable values, so that a refused file can be seen to leave the record
        // alone.
        EvaRecord r = MakeRecord("before", "before", 1, 2, 3, 4);
        // Starts as the opposite of the wanted answer, so a call that never sets it fails the
        // check.
        bool wellFormed = !c.wellFormed;
        EXPECT_EQ(ReadEvaRecord(UMMU_EVA_RECORD_FILE, r, &wellFormed), c.read);
        if (!c.read) {
            EXPECT_STREQ(r.name, "before");  // left alone
            EXPECT_EQ(r.weight, 4);
            continue;
        }
        EXPECT_EQ(wellFormed, c.wellFormed);
        EXPECT_EQ(std::string(r.name), c.name);
        EXPECT_LT(std::string(r.mesh).size(), 40u);
    }
    // A missing file is refused just like a short one.
    root.Remove("Config/UMmutmp.cfg");
    EvaRecord r{};
    EXPECT_FALSE(ReadEvaRecord(UMMU_EVA_RECORD_FILE, r));
}

TEST_F(RecordTest, NegativeValuesTravelAsTwosComplement) {
    EvaRecord r = MakeRecord("UMmu_X", "", -1, -2, INT32_MIN, 74);
    std::string bytes = RecordFileBytes(r);
    EXPECT_EQ(bytes.substr(80, 4), std::string("\xff\xff\xff\xff", 4));
    // INT32_MIN is 80000000 in hex, stored lowest byte first, so the 80 comes last. The length is
    // given because the text begins with zero bytes.
    EXPECT_EQ(bytes.substr(88, 4), std::string("\0\0\0\x80", 4));
    EvaRecord back{};
    ASSERT_TRUE(DecodeEvaRecord(reinterpret_cast<const unsigned char*>(bytes.data()), back));
    EXPECT_EQ(back.valueA, -1);
    EXPECT_EQ(back.valueB, -2);
    EXPECT_EQ(back.evaValue, INT32_MIN);
}

}  // namespace
}  // namespace evatest
