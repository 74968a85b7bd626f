// The working root of an installed program: a copy of the installed root of
// the user's own, made on first use, brought up to a newer install, and
// never a reason to write into the install.
#include "working_root.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "temp_root.h"

namespace {

namespace fs = std::filesystem;
using Clock = fs::file_time_type::clock;

// Every file under a folder with its bytes, and every folder as "NAME/".
std::map<std::string, std::string> Tree(const fs::path& top) {
    std::map<std::string, std::string> tree;
    for (const auto& e : fs::recursive_directory_iterator(top)) {
        std::string name = fs::relative(e.path(), top).generic_string();
        if (e.is_directory()) {
            tree[name + "/"] = "";
        } else {
            std::ifstream in(e.path(), std::ios::binary);
            tree[name] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return tree;
}

void Write(const fs::path& file, const std::string& text, fs::file_time_type when) {
    std::ofstream(file, std::ios::binary) << text;
    fs::last_write_time(file, when);
}

class WorkingRootTest : public ::testing::Test {
protected:
    // The install as one made ten days ago.
    WorkingRootTest() {
        for (const auto& e : fs::recursive_directory_iterator(installed.Path()))
            if (e.is_regular_file()) fs::last_write_time(e.path(), installedAt);
    }
    const fs::file_time_type installedAt = Clock::now() - std::chrono::hours(240);
    testsupport::TempRoot installed, elsewhere;
    const fs::path working = fs::path(elsewhere.Path()) / "data" / "hostroot";
};

TEST_F(WorkingRootTest, TheFirstRunCopiesTheInstalledRootEmptyFoldersIncluded) {
    fs::create_directories(fs::path(installed.Path()) / "Empty" / "Nested");
    const auto before = Tree(installed.Path());
    host::RootSync done;
    std::string why;
    ASSERT_TRUE(host::SyncWorkingRoot(installed.Path(), working, &done, &why)) << why;
    EXPECT_TRUE(done.made);
    EXPECT_TRUE(done.problems.empty());
    EXPECT_EQ(Tree(working), before);
    EXPECT_EQ(Tree(installed.Path()), before);
    size_t files = 0;
    for (const auto& [name, bytes] : before) files += name.back() != '/';
    EXPECT_EQ(done.copied, files);
    EXPECT_EQ(fs::last_write_time(working / "Scripts/story.txt"),
              fs::last_write_time(fs::path(installed.Path()) / "Scripts/story.txt"));
    // Each copy has its file's time: the next run finds nothing to bring.
    ASSERT_TRUE(host::SyncWorkingRoot(installed.Path(), working, &done, &why)) << why;
    EXPECT_FALSE(done.made);
    EXPECT_EQ(done.copied, 0u);
}

TEST_F(WorkingRootTest, ANewerInstallIsBroughtInAndTheUsersFilesStay) {
    host::RootSync done;
    std::string why;
    ASSERT_TRUE(host::SyncWorkingRoot(installed.Path(), working, &done, &why)) << why;
    const fs::path in = installed.Path(), own = working;
    const auto then = installedAt;

    // The user changes a bundled scenario, adds a save and removes a script.
    Write(own / "Scenarios/Story.scn", "mine", then + std::chrono::hours(1));
    Write(own / "Scenarios/Saved.scn", "saved", then + std::chrono::hours(1));
    fs::remove(own / "Scripts/story.txt");
    // A later install brings a newer class file, still older than the
    // copies, and the same scenario again, as old as it was.
    Write(in / "Config/Vessels/Vandor.cfg", "newer", then + std::chrono::hours(2));
    ASSERT_LT(then + std::chrono::hours(2), Clock::now());
    const auto installedNow = Tree(in);

    ASSERT_TRUE(host::SyncWorkingRoot(in, own, &done, &why)) << why;
    EXPECT_FALSE(done.made);
    EXPECT_EQ(done.copied, 2u);
    const auto tree = Tree(own);
    EXPECT_EQ(tree.at("Config/Vessels/Vandor.cfg"), "newer");
    EXPECT_EQ(tree.at("Scripts/story.txt"), installedNow.at("Scripts/story.txt"));
    EXPECT_EQ(tree.at("Scenarios/Story.scn"), "mine");
    EXPECT_EQ(tree.at("Scenarios/Saved.scn"), "saved");
    EXPECT_EQ(Tree(in), installedNow);
    // No copy is left beside its place.
    for (const auto& [name, bytes] : tree) EXPECT_EQ(name.find(".copy"), std::string::npos) << name;
}

TEST_F(WorkingRootTest, AWorkingRootThatCannotBeMadeSaysWhy) {
    fs::create_directories(working.parent_path());
    std::ofstream(working) << "a file in its place";
    host::RootSync done;
    std::string why;
    EXPECT_FALSE(host::SyncWorkingRoot(installed.Path(), working, &done, &why));
    EXPECT_EQ(why.rfind("cannot make the working root " + working.string() + ": ", 0), 0u) << why;
}

#ifndef _WIN32
// Links in the install are copied as files under their own names: one to a
// file beside it, and one leading out of the install, whose copy stays in
// the working root all the same.
TEST_F(WorkingRootTest, LinksInTheInstallAreCopiedUnderTheirOwnNames) {
    const fs::path in = installed.Path();
    std::ofstream(fs::path(elsewhere.Path()) / "outside.txt") << "outside";
    fs::create_symlink("Vandor.cfg", in / "Config/Vessels/Alias.cfg");
    fs::create_symlink(fs::path(elsewhere.Path()) / "outside.txt", in / "Config/Vessels/Out.cfg");
    host::RootSync done;
    std::string why;
    ASSERT_TRUE(host::SyncWorkingRoot(in, working, &done, &why)) << why;
    EXPECT_TRUE(done.problems.empty());
    const auto tree = Tree(working);
    EXPECT_EQ(tree.at("Config/Vessels/Alias.cfg"), tree.at("Config/Vessels/Vandor.cfg"));
    EXPECT_EQ(tree.at("Config/Vessels/Out.cfg"), "outside");
    EXPECT_FALSE(fs::is_symlink(working / "Config/Vessels/Out.cfg"));
    // Nothing was written beside the working root.
    for (const auto& e : fs::directory_iterator(working.parent_path()))
        EXPECT_EQ(e.path().filename(), "hostroot") << e.path();
    std::ifstream outside(fs::path(elsewhere.Path()) / "outside.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(outside), {}), "outside");
}
#endif

#ifndef _WIN32
// The base directory rules: $XDG_DATA_HOME when it is absolute, else
// $HOME/.local/share.
TEST(UserRootFolder, FollowsTheDataHomeElseTheHomeFolder) {
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    } saved[] = {{"XDG_DATA_HOME", "", false}, {"HOME", "", false}};
    for (Saved& s : saved)
        if (const char* v = std::getenv(s.name)) s.value = v, s.set = true;

    struct Case {
        const char* data;  // null: unset
        const char* home;
        const char* root;
    } cases[] = {
        {"/d", "/h", "/d/corvane/hostroot"},
        {"relative", "/h", "/h/.local/share/corvane/hostroot"},
        {"", "/h", "/h/.local/share/corvane/hostroot"},
        {nullptr, "/h", "/h/.local/share/corvane/hostroot"},
        {nullptr, "relative", ""},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        c.data ? setenv("XDG_DATA_HOME", c.data, 1) : unsetenv("XDG_DATA_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(host::UserRootFolder().generic_string(), c.root)
            << (c.data ? c.data : "(unset)") << ", " << (c.home ? c.home : "(unset)");
    }
    for (const Saved& s : saved) s.set ? setenv(s.name, s.value.c_str(), 1) : unsetenv(s.name);
}
#endif

}  // namespace
