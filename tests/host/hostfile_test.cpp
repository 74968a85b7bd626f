// The file layer: the simulator's backslash paths on a case-sensitive disk,
// listing by wildcard, and failures made on purpose through its seam; each
// the same with the files kept in memory.
#include "hostfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "temp_root.h"

namespace {

// Holds the file layer to one behaviour on two backends, real disk and memory, by running the same
// tests once for each. Setup picks the backend, points the layer at a temporary root and plants
// four small files; the tests then reach them through the layer under other spellings. On disk the
// helpers that make and read files go around the layer, so an error in it cannot cancel itself
// out. Backend, root and fault hook are settings of the layer as a whole, not of one open file, so
// a test that changes them affects what runs after it.
enum class Backend { Disk, Memory };

class HostFileTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        // Backend and root must both be set before the first Put, since in memory Put itself goes
        // through the layer.
        hostfile::UseMemory(GetParam() == Backend::Memory);
        hostfile::SetRoot(root.Path());
        Put("Config/x.cfg", "first line\nsecond line\n");
        // Two names match *.cfg, one of them only when case is ignored, and notes.txt does not
        // match at all; the listing tests count on exactly these three.
        Put("Config/Ids/Alpha-a-Aa.cfg", "");
        Put("Config/Ids/beta-b-Bb.CFG", "");
        Put("Config/Ids/notes.txt", "");
    }
    void TearDown() override {
        // The hook points at a Fault on the test's stack. Teardown runs even after a failed
        // ASSERT, so a later test never calls into a dead frame.
        hostfile::SetFaultHook(nullptr, nullptr);
        hostfile::UseMemory(false);
    }

    // A file as the test's own hands make and see it: on disk past the
    // layer, in memory through it (written whole, read whole).
    void Put(const std::string& relative, const std::string& content) {
        if (GetParam() == Backend::Disk) return root.Write(relative, content);
        hostfile::File* f = hostfile::Open(relative.c_str(), "wb");
        // ASSERT macros return without a value, so Put has to be void; a failure here ends Put but
        // not the test that called it.
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(hostfile::Write(f, content.data(), content.size()), content.size());
        ASSERT_EQ(hostfile::Close(f), 0);
    }
    std::string Get(const std::string& relative) {
        if (GetParam() == Backend::Disk) return root.Read(relative);
        hostfile::File* f = hostfile::Open(relative.c_str(), "rb");
        // In memory a missing file and an empty one both come back as an empty string; Has tells
        // them apart.
        if (f == nullptr) return std::string();
        std::string text;
        char buf[7];  // several reads for most files
        // The 23 bytes of x.cfg arrive as 7, 7, 7 and 2, and the read that gives 0 ends the loop.
        size_t n;
        while ((n = hostfile::Read(f, buf, sizeof buf)) > 0) text.append(buf, n);
        hostfile::Close(f);
        return text;
    }
    bool Has(const std::string& relative) {
        return GetParam() == Backend::Disk ? root.Exists(relative) : hostfile::Exists(relative.c_str());
    }

    // Gives the names in the order the layer hands them over. The layer's own result is dropped,
    // so a missing folder looks like one without matches; a test that cares calls hostfile::List
    // itself.
    std::vector<std::string> List(const char* pattern) {
        std::vector<std::string> names;
        hostfile::List(
            pattern,
            [](const char* name, void* ctx) {
                // The lambda captures nothing; the vector reaches it through ctx, and returning
                // true asks for the next name.
                static_cast<std::vector<std::string>*>(ctx)->push_back(name);
                return true;
            },
            &names);
        return names;
    }

    testsupport::TempRoot root;
};

TEST_P(HostFileTest, BackslashPathsFindFilesWhateverTheirCase) {
    for (const char* path : {"config\\X.cfg", "CONFIG\\x.CFG", "Config/x.cfg"}) {
        SCOPED_TRACE(path);
        hostfile::File* f = hostfile::Open(path, "r");
        ASSERT_NE(f, nullptr);
        char line[64];
        ASSERT_TRUE(hostfile::ReadLine(f, line, sizeof line));
        // The line comes back without its newline.
        EXPECT_STREQ(line, "first line");
        EXPECT_EQ(hostfile::Close(f), 0);
    }
    // On disk the same file may be named more than one way (Windows keeps
    // the case and the dots as written); in memory a path has one name.
    for (const char* path : {"config\\X.cfg", "config\\ids\\..\\.\\X.cfg"}) {
        SCOPED_TRACE(path);
        if (GetParam() == Backend::Disk) {
            // Compares the files themselves, not the spelling of the paths. With an error code
            // passed in, a path that leads nowhere gives false instead of throwing.
            std::error_code ec;
            EXPECT_TRUE(std::filesystem::equivalent(hostfile::Resolve(path), root.File("Config/x.cfg"), ec));
        } else {
            EXPECT_EQ(hostfile::Resolve(path), hostfile::Resolve("Config/x.cfg"));
        }
    }
    // A folder counts as existing too, even in memory, where Put only made files beneath it.
    EXPECT_TRUE(hostfile::Exists("config\\Ids"));
    EXPECT_FALSE(hostfile::Exists("config\\y.cfg"));
}

TEST_P(HostFileTest, NewFilesGoIntoTheExistingFolderUnderTheirOwnName) {
    hostfile::File* f = hostfile::Open("config\\New.bin", "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(hostfile::Write(f, "abc", 3), 3u);
    EXPECT_EQ(hostfile::Close(f), 0);
    EXPECT_EQ(Get("Config/New.bin"), "abc");
    // Appending under another spelling must find New.bin. Had it made a second file, Get would
    // still read "abc" below.
    f = hostfile::Open("CONFIG\\NEW.BIN", "ab");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(hostfile::Write(f, "de", 2), 2u);
    EXPECT_EQ(hostfile::Close(f), 0);
    EXPECT_EQ(Get("Config/New.bin"), "abcde");
    EXPECT_EQ(hostfile::Remove("CONFIG\\new.bin"), 0);
    EXPECT_FALSE(hostfile::Exists("Config/New.bin"));
    EXPECT_EQ(hostfile::Remove("config\\New.bin"), -1);
}

TEST_P(HostFileTest, ReplacePutsAFileInThePlaceOfAnother) {
    Put("Config/x.new", "new content\n");
    // The target is spelled X.cfg but the file on disk is x.cfg, so the old file must be found and
    // replaced, not joined by a neighbour.
    EXPECT_EQ(hostfile::Replace("config\\x.new", "config\\X.cfg"), 0);
    EXPECT_EQ(Get("Config/x.cfg"), "new content\n");
    EXPECT_FALSE(Has("Config/x.new"));

    // into a place nothing held yet; from a file that is not there
    Put("Config/y.new", "y\n");
    EXPECT_EQ(hostfile::Replace("config\\y.new", "config\\y.cfg"), 0);
    EXPECT_EQ(Get("Config/y.cfg"), "y\n");
    // A failed replace must leave the target as it was, which the next line checks.
    EXPECT_EQ(hostfile::Replace("config\\gone.new", "config\\y.cfg"), -1);
    EXPECT_EQ(Get("Config/y.cfg"), "y\n");
}

TEST_P(HostFileTest, ReadLineCutsLongLinesAndSkipsTheirRest) {
    Put("long.txt", std::string(100, 'a') + "\r\nnext\n");
    hostfile::File* f = hostfile::Open("long.txt", "r");
    ASSERT_NE(f, nullptr);
    // Room for 10 characters and the terminator. Of the 100 letters the first call keeps 10 and
    // drops the other 90 with the line end, so the second call starts at "next".
    char line[11];
    ASSERT_TRUE(hostfile::ReadLine(f, line, sizeof line));
    EXPECT_EQ(std::string(line), std::string(10, 'a'));
    ASSERT_TRUE(hostfile::ReadLine(f, line, sizeof line));
    EXPECT_STREQ(line, "next");
    // The newline after "next" ends that line and does not begin an empty one.
    EXPECT_FALSE(hostfile::ReadLine(f, line, sizeof line));
    hostfile::Close(f);
}

TEST_P(HostFileTest, ListingMatchesTheWildcardIgnoringCase) {
    // Vectors compare in order, so this also fixes the order of the listing, and the names keep
    // the case they were made with.
    EXPECT_EQ(List("config\\ids\\*.cfg"), (std::vector<std::string>{"Alpha-a-Aa.cfg", "beta-b-Bb.CFG"}));
    EXPECT_EQ(List("config\\ids\\?eta*"), (std::vector<std::string>{"beta-b-Bb.CFG"}));
    EXPECT_EQ(List("config\\ids\\*"),
              (std::vector<std::string>{"Alpha-a-Aa.cfg", "beta-b-Bb.CFG", "notes.txt"}));
    EXPECT_EQ(hostfile::List(
                  "config\\missing\\*.cfg", [](const char*, void*) { return true; }, nullptr),
              -1);
}

TEST_P(HostFileTest, ListingStopsWhenTheCallerHasEnough) {
    int seen = 0;
    // The count includes the name at which the callback stopped: the first makes seen 1 and goes
    // on, the second makes it 2 and returns false, and the third file is never handed over.
    int handed = hostfile::List(
        "config\\ids\\*", [](const char*, void* ctx) { return ++*static_cast<int*>(ctx) < 2; }, &seen);
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(handed, 2);
}

struct Fault {
    hostfile::Op op;
    size_t limit;  // for reads and writes; 0 fails the operation
};

// Returning true makes the operation fail; false lets it go on, perhaps with a smaller count. With
// {Write, 2} a write of 6 bytes has its count set to 2 and proceeds, while {Close, 0} fails the
// close. The limit replaces the count without a comparison, so keep it below the size asked for.
bool Inject(hostfile::Op op, const char*, const char*, size_t* count, void* ctx) {
    const Fault* f = static_cast<const Fault*>(ctx);
    if (op != f->op) return false;
    if (count != nullptr && f->limit > 0) {
        *count = f->limit;
        return false;
    }
    return true;
}

TEST_P(HostFileTest, TheSeamFailsOpensWritesClosesReadsRemovalsAndReplaces) {
    Fault openFault{hostfile::Op::Open, 0};
    hostfile::SetFaultHook(Inject, &openFault);
    EXPECT_EQ(hostfile::Open("config\\x.cfg", "r"), nullptr);

    Fault shortWrite{hostfile::Op::Write, 2};
    hostfile::SetFaultHook(Inject, &shortWrite);
    hostfile::File* w = hostfile::Open("config\\out.bin", "wb");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(hostfile::Write(w, "abcdef", 6), 2u);
    // No fault was set on Close here: the earlier short write alone makes it report failure.
    EXPECT_EQ(hostfile::Close(w), -1);

    // Everything written, and the close fails: the caller hears of it.
    Fault noClose{hostfile::Op::Close, 0};
    hostfile::SetFaultHook(Inject, &noClose);
    w = hostfile::Open("config\\out.bin", "wb");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(hostfile::Write(w, "abcdef", 6), 6u);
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
    // The hook comes off first, so the check sees the plain state: a refused removal leaves the
    // file in place.
    hostfile::SetFaultHook(nullptr, nullptr);
    EXPECT_TRUE(hostfile::Exists("config\\x.cfg"));

    Fault noReplace{hostfile::Op::Replace, 0};
    hostfile::SetFaultHook(Inject, &noReplace);
    // Put works with the hook still set, because Inject lets every operation but Replace through.
    Put("Config/x.new", "new\n");
    EXPECT_EQ(hostfile::Replace("config\\x.new", "config\\x.cfg"), -1);
    hostfile::SetFaultHook(nullptr, nullptr);
    EXPECT_EQ(Get("Config/x.cfg"), "first line\nsecond line\n");
    EXPECT_TRUE(Has("Config/x.new"));
}

INSTANTIATE_TEST_SUITE_P(Backends, HostFileTest, ::testing::Values(Backend::Disk, Backend::Memory),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                             return info.param == Backend::Disk ? "OnDisk" : "InMemory";
                         });

// Files in memory stay out of the disk, belong to their root, and are gone
// when memory is switched off; a file removed while it is written stays gone.
TEST(HostFileMemoryTest, FilesInMemoryAreTheProcesssOwn) {
    testsupport::TempRoot root;
    // Written straight to disk, so the layer in memory mode must not see it.
    root.Write("Config/disk.cfg", "on disk\n");
    hostfile::SetRoot(root.Path());
    hostfile::UseMemory(true);
    EXPECT_FALSE(hostfile::Exists("Config/disk.cfg"));
    hostfile::File* f = hostfile::Open("Config/mem.cfg", "w");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(hostfile::Write(f, "one", 3), 3u);
    EXPECT_EQ(hostfile::Remove("config\\MEM.cfg"), 0);
    // The open handle outlives the name: writing still succeeds, but closing must not bring the
    // file back.
    EXPECT_EQ(hostfile::Write(f, "two", 3), 3u);
    EXPECT_EQ(hostfile::Close(f), 0);
    EXPECT_FALSE(hostfile::Exists("Config/mem.cfg"));
    EXPECT_EQ(hostfile::Open("Config/mem.cfg", "r+"), nullptr);  // a mode the layer does not have

    f = hostfile::Open("Config/kept.cfg", "w");
    ASSERT_NE(f, nullptr);
    hostfile::Close(f);
    hostfile::SetRoot(root.Path() + "/other");
    EXPECT_FALSE(hostfile::Exists("Config/kept.cfg"));
    hostfile::SetRoot(root.Path());
    EXPECT_TRUE(hostfile::Exists("Config/kept.cfg"));
    EXPECT_FALSE(root.Exists("Config/kept.cfg"));

    hostfile::UseMemory(false);
    EXPECT_TRUE(hostfile::Exists("Config/disk.cfg"));
    hostfile::UseMemory(true);
    EXPECT_FALSE(hostfile::Exists("Config/kept.cfg"));
    // No fixture cleans up after this test, so it switches back to disk itself.
    hostfile::UseMemory(false);
}

}  // namespace
