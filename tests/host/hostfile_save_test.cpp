// Whole-file saves: the old file whole or the new one whole whatever fails on
// the way, never a temporary file left by a living process, never a write
// through a link, and every failure named with the file and its reason.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "hostfile.h"
#include "temp_root.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

enum class Backend { Disk, Memory };

std::string Slurp(const char* path) {
    std::string text;
    return hostfile::Load(path, &text) ? text : "(none)";
}

// The names in a folder of the root, on disk.
std::set<std::string> Names(const testsupport::TempRoot& root, const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(root.File(folder)))
        names.insert(e.path().filename().string());
    return names;
}

class SaveTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        hostfile::UseMemory(GetParam() == Backend::Memory);
        hostfile::SetRoot(root.Path());
        root.Write("Data/keep.txt", "");
        ASSERT_EQ(hostfile::Save("data\\Old.txt", kOld.data(), kOld.size(), nullptr), 0);
    }
    void TearDown() override {
        hostfile::SetFaultHook(nullptr, nullptr);
        hostfile::UseMemory(false);
    }
    // No temporary file stayed: on disk the folder holds its files alone.
    void ExpectNoTemporary() {
        if (GetParam() == Backend::Disk) {
            EXPECT_EQ(Names(root, "Data"), (std::set<std::string>{"Old.txt", "keep.txt"}));
        }
    }

    const std::string kOld = "old file\n" + std::string(3000, 'o') + "\nend\n";
    const std::string kNew = "new file\n" + std::string(5000, 'n') + "\nend\n";
    testsupport::TempRoot root;
};

TEST_P(SaveTest, ASaveMakesOrReplacesTheFileUnderTheNameItHas) {
    EXPECT_EQ(Slurp("Data/Old.txt"), kOld);
    std::string error;
    ASSERT_EQ(hostfile::Save("DATA\\old.TXT", kNew.data(), kNew.size(), &error), 0) << error;
    EXPECT_EQ(Slurp("Data/Old.txt"), kNew);
    ExpectNoTemporary();
    if (GetParam() == Backend::Disk) {
        EXPECT_EQ(root.Read("Data/Old.txt"), kNew);
    }
}

// One step of a save failed through the seam, with the reason the hook
// leaves (none: the layer's own), or a write cut short.
struct Step {
    const char* name;
    hostfile::Op op;
    int code;          // errno the hook leaves; 0 for none
    size_t shortTo;    // for Write: the bytes let through instead of a failure
    const char* says;  // in the error
};

const Step* g_step;

bool FailStep(hostfile::Op op, const char*, const char*, size_t* count, void*) {
    if (op != g_step->op) return false;
    if (g_step->shortTo > 0 && count != nullptr) {
        *count = g_step->shortTo;
        return false;
    }
    errno = g_step->code;
    return true;
}

class SaveStepTest : public SaveTest {};

TEST_P(SaveStepTest, AFailedStepKeepsTheOldFileWholeAndSaysWhy) {
    for (const Step& step : {
             Step{"open", hostfile::Op::Open, EACCES, 0, std::strerror(EACCES)},
             Step{"write", hostfile::Op::Write, ENOSPC, 0, std::strerror(ENOSPC)},
             Step{"short write", hostfile::Op::Write, 0, 100, "only 100 of"},
             Step{"too large", hostfile::Op::Write, EFBIG, 0, std::strerror(EFBIG)},
             Step{"flush", hostfile::Op::Flush, EIO, 0, std::strerror(EIO)},
             Step{"close", hostfile::Op::Close, 0, 0, std::strerror(EIO)},
             Step{"close out of space", hostfile::Op::Close, ENOSPC, 0, std::strerror(ENOSPC)},
             Step{"replace", hostfile::Op::Replace, EROFS, 0, std::strerror(EROFS)},
         }) {
        SCOPED_TRACE(step.name);
        g_step = &step;
        hostfile::SetFaultHook(FailStep, nullptr);
        std::string error;
        EXPECT_EQ(hostfile::Save("data\\old.txt", kNew.data(), kNew.size(), &error), -1);
        hostfile::SetFaultHook(nullptr, nullptr);
        EXPECT_EQ(error.rfind("cannot write data\\old.txt: ", 0), 0u) << error;
        EXPECT_NE(error.find(step.says), std::string::npos) << error;
        EXPECT_EQ(Slurp("Data/Old.txt"), kOld);
        ExpectNoTemporary();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, SaveTest, ::testing::Values(Backend::Disk, Backend::Memory),
                         [](const auto& info) {
                             return info.param == Backend::Disk ? "OnDisk" : "InMemory";
                         });
INSTANTIATE_TEST_SUITE_P(Backends, SaveStepTest, ::testing::Values(Backend::Disk, Backend::Memory),
                         [](const auto& info) {
                             return info.param == Backend::Disk ? "OnDisk" : "InMemory";
                         });

class SaveOnDiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        hostfile::UseMemory(false);
        hostfile::SetRoot(root.Path());
        root.Write("Data/Old.txt", "old\n");
        root.Write("outside.txt", "outside\n");
    }
    void TearDown() override { hostfile::SetFaultHook(nullptr, nullptr); }
    testsupport::TempRoot root;
};

TEST_F(SaveOnDiskTest, WhatStandsInTheTargetsPlaceIsNamed) {
    fs::create_directories(root.File("Data/Folder"));
    struct Case {
        const char* path;
        const char* says;
    } cases[] = {
        {"Data/Folder", "Data/Folder is a folder"},
        {"Nowhere/x.txt", "Nowhere does not exist"},
        {"Data/Old.txt/x.txt", "Old.txt is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_EQ(hostfile::Save(c.path, "x", 1, &error), -1);
        EXPECT_EQ(error.rfind(std::string("cannot write ") + c.path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    EXPECT_TRUE(fs::is_directory(root.File("Data/Folder")));
    EXPECT_EQ(root.Read("Data/Old.txt"), "old\n");
}

// Threads of one process saving one file at once: each save goes through,
// and the file is one of them whole.
TEST_F(SaveOnDiskTest, SavesAtOnceLeaveOneOfThemWhole) {
    const int kThreads = 4, kSaves = 12;
    auto content = [](int thread, int save) {
        return std::string(1, static_cast<char>('a' + thread)) + std::to_string(save) + "\n" +
               std::string(20000 + 997 * thread, static_cast<char>('a' + thread)) + "\nend\n";
    };
    std::vector<std::string> errors(kThreads);
    std::vector<int> failed(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int s = 0; s < kSaves; ++s) {
                std::string text = content(t, s), error;
                if (hostfile::Save("Data/Shared.txt", text.data(), text.size(), &error) != 0) {
                    ++failed[t];
                    errors[t] = error;
                }
            }
        });
    for (std::thread& t : threads) t.join();
    std::set<std::string> all;
    for (int t = 0; t < kThreads; ++t)
        for (int s = 0; s < kSaves; ++s) all.insert(content(t, s));
    EXPECT_EQ(all.count(root.Read("Data/Shared.txt")), 1u) << "not one whole save";
    for (int t = 0; t < kThreads; ++t) {
#if defined(_WIN32)
        // Here a replace may find the file held by another's replace: it
        // fails, and says so with the file's name.
        if (failed[t] > 0) {
            EXPECT_EQ(errors[t].rfind("cannot write Data/Shared.txt: ", 0), 0u) << errors[t];
        }
#else
        EXPECT_EQ(failed[t], 0) << errors[t];
#endif
    }
    EXPECT_EQ(Names(root, "Data"), (std::set<std::string>{"Old.txt", "Shared.txt"}));
}

#if !defined(_WIN32)

// A link planted where the save writes: the target's own name, or the name
// of the temporary file (here planted through the seam the moment the save
// picks it, as another user racing it would). The file the link points to
// stays as it was, and the target becomes a file of its own.
TEST_F(SaveOnDiskTest, APlantedLinkIsNeverWrittenThrough) {
    for (bool atTemporary : {false, true}) {
        SCOPED_TRACE(atTemporary ? "at the temporary file" : "at the target");
        root.Remove("Data/Old.txt");
        if (!atTemporary) {
            ASSERT_EQ(symlink(root.File("outside.txt").c_str(), root.File("Data/Old.txt").c_str()), 0);
        }
        static std::string outside;
        static int planted;
        outside = root.File("outside.txt");
        planted = 0;
        if (atTemporary)
            hostfile::SetFaultHook(
                [](hostfile::Op op, const char* path, const char*, size_t*, void*) {
                    if (op == hostfile::Op::Open && planted == 0 && symlink(outside.c_str(), path) == 0)
                        ++planted;
                    return false;
                },
                nullptr);
        std::string error;
        EXPECT_EQ(hostfile::Save("Data/Old.txt", "new\n", 4, &error), 0) << error;
        hostfile::SetFaultHook(nullptr, nullptr);
        EXPECT_EQ(root.Read("outside.txt"), "outside\n");
        struct stat st;
        ASSERT_EQ(lstat(root.File("Data/Old.txt").c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(root.Read("Data/Old.txt"), "new\n");
        if (atTemporary) {
            // The name it picked held a link; it took another.
            EXPECT_EQ(planted, 1);
            EXPECT_EQ(Names(root, "Data").size(), 2u);
            for (const auto& e : fs::directory_iterator(root.File("Data")))
                if (e.path().filename() != "Old.txt") fs::remove(e.path());
        }
    }
}

// A pipe or a device is no file to replace: the save is refused, and the
// pipe stays.
TEST_F(SaveOnDiskTest, APipeInTheTargetsPlaceIsRefused) {
    ASSERT_EQ(mkfifo(root.File("Data/pipe").c_str(), 0600), 0);
    std::string error;
    EXPECT_EQ(hostfile::Save("Data/pipe", "x", 1, &error), -1);
    EXPECT_NE(error.find("is not a regular file"), std::string::npos) << error;
    struct stat st;
    ASSERT_EQ(lstat(root.File("Data/pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Temporary files a killed process left: the next save of their target
// removes those whose process has ended, and nothing else.
TEST_F(SaveOnDiskTest, ASaveRemovesWhatAnEndedProcessLeftOfItsTarget) {
    // Above the largest process id the system hands out (2^22).
    const std::string ended = "4194305";
    const std::string mine = std::to_string(getpid());
    const std::string living = std::to_string(getppid());
    const std::string hex = ".0123456789abcdef.tmp";
    const std::vector<std::string> removed = {".Old.txt." + ended + hex};
    const std::vector<std::string> kept = {
        ".Old.txt." + mine + hex,                      // this process's: another thread may write it
        ".Old.txt." + living + hex,                    // a process that still runs
        ".Other.txt." + ended + hex,                   // another target's
        ".Old.txt." + ended + ".0123456789abcde.tmp",  // not a name a save makes
        ".Old.txt." + ended + hex + "x",
        "Old.txt." + ended + hex,
    };
    for (const std::string& name : removed) root.Write("Data/" + name, "left\n");
    for (const std::string& name : kept) root.Write("Data/" + name, "left\n");
    std::string error;
    ASSERT_EQ(hostfile::Save("Data/Old.txt", "new\n", 4, &error), 0) << error;
    std::set<std::string> expected(kept.begin(), kept.end());
    expected.insert("Old.txt");
    EXPECT_EQ(Names(root, "Data"), expected);
}

#endif

}  // namespace
