// The file layer: the simulator's backslash paths on a case-sensitive disk,
// listing by wildcard, and failures made on purpose through its seam.
#include "hostfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "temp_root.h"

namespace {

class HostFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        hostfile::SetRoot(root.Path());
        root.Write("Config/x.cfg", "first line\nsecond line\n");
        root.Write("Config/Ids/Alpha-a-Aa.cfg", "");
        root.Write("Config/Ids/beta-b-Bb.CFG", "");
        root.Write("Config/Ids/notes.txt", "");
    }
    void TearDown() override { hostfile::SetFaultHook(nullptr, nullptr); }

    std::vector<std::string> List(const char* pattern) {
        std::vector<std::string> names;
        hostfile::List(
            pattern,
            [](const char* name, void* ctx) {
                static_cast<std::vector<std::string>*>(ctx)->push_back(name);
                return true;
            },
            &names);
        return names;
    }

    testsupport::TempRoot root;
};

TEST_F(HostFileTest, BackslashPathsFindFilesWhateverTheirCase) {
    for (const char* path : {"config\\X.cfg", "CONFIG\\x.CFG", "Config/x.cfg"}) {
        SCOPED_TRACE(path);
        hostfile::File* f = hostfile::Open(path, "r");
        ASSERT_NE(f, nullptr);
        char line[64];
        ASSERT_TRUE(hostfile::ReadLine(f, line, sizeof line));
        EXPECT_STREQ(line, "first line");
        EXPECT_EQ(hostfile::Close(f), 0);
    }
    std::error_code ec;
    EXPECT_TRUE(
        std::filesystem::equivalent(hostfile::Resolve("config\\X.cfg"), root.File("Config/x.cfg"), ec));
    EXPECT_FALSE(hostfile::Exists("config\\y.cfg"));
}

TEST_F(HostFileTest, NewFilesGoIntoTheExistingFolderUnderTheirOwnName) {
    hostfile::File* f = hostfile::Open("config\\New.bin", "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(hostfile::Write(f, "abc", 3), 3u);
    EXPECT_EQ(hostfile::Close(f), 0);
    EXPECT_EQ(root.Read("Config/New.bin"), "abc");
    EXPECT_EQ(hostfile::Remove("CONFIG\\new.bin"), 0);
    EXPECT_FALSE(hostfile::Exists("Config/New.bin"));
    EXPECT_EQ(hostfile::Remove("config\\New.bin"), -1);
}

TEST_F(HostFileTest, ReplacePutsAFileInThePlaceOfAnother) {
    root.Write("Config/x.new", "new content\n");
    EXPECT_EQ(hostfile::Replace("config\\x.new", "config\\X.cfg"), 0);
    EXPECT_EQ(root.Read("Config/x.cfg"), "new content\n");
    EXPECT_FALSE(root.Exists("Config/x.new"));

    // into a place nothing held yet; from a file that is not there
    root.Write("Config/y.new", "y\n");
    EXPECT_EQ(hostfile::Replace("config\\y.new", "config\\y.cfg"), 0);
    EXPECT_EQ(root.Read("Config/y.cfg"), "y\n");
    EXPECT_EQ(hostfile::Replace("config\\gone.new", "config\\y.cfg"), -1);
    EXPECT_EQ(root.Read("Config/y.cfg"), "y\n");
}

TEST_F(HostFileTest, ReadLineCutsLongLinesAndSkipsTheirRest) {
    root.Write("long.txt", std::string(100, 'a') + "\r\nnext\n");
    hostfile::File* f = hostfile::Open("long.txt", "r");
    ASSERT_NE(f, nullptr);
    char line[11];
    ASSERT_TRUE(hostfile::ReadLine(f, line, sizeof line));
    EXPECT_EQ(std::string(line), std::string(10, 'a'));
    ASSERT_TRUE(hostfile::ReadLine(f, line, sizeof line));
    EXPECT_STREQ(line, "next");
    EXPECT_FALSE(hostfile::ReadLine(f, line, sizeof line));
    hostfile::Close(f);
}

TEST_F(HostFileTest, ListingMatchesTheWildcardIgnoringCase) {
    EXPECT_EQ(List("config\\ids\\*.cfg"), (std::vector<std::string>{"Alpha-a-Aa.cfg", "beta-b-Bb.CFG"}));
    EXPECT_EQ(List("config\\ids\\?eta*"), (std::vector<std::string>{"beta-b-Bb.CFG"}));
    EXPECT_EQ(List("config\\ids\\*"),
              (std::vector<std::string>{"Alpha-a-Aa.cfg", "beta-b-Bb.CFG", "notes.txt"}));
    EXPECT_EQ(hostfile::List(
                  "config\\missing\\*.cfg", [](const char*, void*) { return true; }, nullptr),
              -1);
}

TEST_F(HostFileTest, ListingStopsWhenTheCallerHasEnough) {
    int seen = 0;
    int handed = hostfile::List(
        "config\\ids\\*", [](const char*, void* ctx) { return ++*static_cast<int*>(ctx) < 2; }, &seen);
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(handed, 2);
}

struct Fault {
    hostfile::Op op;
    size_t limit;  // for reads and writes; 0 fails the operation
};

bool Inject(hostfile::Op op, const char*, const char*, size_t* count, void* ctx) {
    const Fault* f = static_cast<const Fault*>(ctx);
    if (op != f->op) return false;
    if (count != nullptr && f->limit > 0) {
        *count = f->limit;
        return false;
    }
    return true;
}

TEST_F(HostFileTest, TheSeamFailsOpensWritesReadsRemovalsAndReplaces) {
    Fault openFault{hostfile::Op::Open, 0};
    hostfile::SetFaultHook(Inject, &openFault);
    EXPECT_EQ(hostfile::Open("config\\x.cfg", "r"), nullptr);

    Fault shortWrite{hostfile::Op::Write, 2};
    hostfile::SetFaultHook(Inject, &shortWrite);
    hostfile::File* w = hostfile::Open("config\\out.bin", "wb");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(hostfile::Write(w, "abcdef", 6), 2u);
    EXPECT_EQ(hostfile::Close(w), -1);

    Fault shortRead{hostfile::Op::Read, 3};
    hostfile::SetFaultHook(Inject, &shortRead);
    hostfile::File* r = hostfile::Open("config\\x.cfg", "rb");
    ASSERT_NE(r, nullptr);
    char buf[16];
    EXPECT_EQ(hostfile::Read(r, buf, sizeof buf), 3u);
    hostfile::Close(r);

    Fault noRemove{hostfile::Op::Remove, 0};
    hostfile::SetFaultHook(Inject, &noRemove);
    EXPECT_EQ(hostfile::Remove("config\\x.cfg"), -1);
    hostfile::SetFaultHook(nullptr, nullptr);
    EXPECT_TRUE(hostfile::Exists("config\\x.cfg"));

    Fault noReplace{hostfile::Op::Replace, 0};
    hostfile::SetFaultHook(Inject, &noReplace);
    root.Write("Config/x.new", "new\n");
    EXPECT_EQ(hostfile::Replace("config\\x.new", "config\\x.cfg"), -1);
    hostfile::SetFaultHook(nullptr, nullptr);
    EXPECT_EQ(root.Read("Config/x.cfg"), "first line\nsecond line\n");
    EXPECT_TRUE(root.Exists("Config/x.new"));
}

}  // namespace
