// A host root of one's own: a fresh copy of the staged root in a temporary
// folder, so that a test may change, add and remove files freely.
#ifndef TESTS_SUPPORT_TEMP_ROOT_H
#define TESTS_SUPPORT_TEMP_ROOT_H

#include <set>
#include <string>

namespace testsupport {

// The staged host root of this build (template plus module files).
std::string StagedRoot();

// Removed again, with all it holds, when the object goes.
class TempRoot {
public:
    TempRoot();
    ~TempRoot();
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;
    const std::string& Path() const { return path_; }
    // Path of a file inside the root; '/' separated.
    std::string File(const std::string& relative) const;
    // Makes the folders on the way.
    void Write(const std::string& relative, const std::string& content) const;
    // The file's bytes; empty when it cannot be read.
    std::string Read(const std::string& relative) const;
    bool Exists(const std::string& relative) const;
    void Remove(const std::string& relative) const;
    // The names of what a folder of the root holds; none when it is not there.
    std::set<std::string> Names(const std::string& folder) const;

private:
    std::string path_;
};

}  // namespace testsupport

#endif
