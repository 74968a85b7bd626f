// The staged host root for the targets that run whole worlds: its files
// (class files, the crew add-on's files, scenarios, scripts) kept in this
// process's memory, so that an input's loads, saves and member records cost
// no system call and never touch the disk. The module files are there by
// name; the loader opens them on disk, where the same paths lead.
#ifndef FUZZ_MEMORY_ROOT_H
#define FUZZ_MEMORY_ROOT_H

#include <string>
#include <utility>
#include <vector>

namespace fuzz {

class MemoryRoot {
public:
    // Reads the staged root (FUZZ_HOSTROOT) from disk; aborts without one.
    MemoryRoot();
    // Back to the root as staged: whatever an input wrote is gone.
    void Reset() const;
    const std::string& Path() const { return path_; }

    static void Put(const std::string& relative, const std::string& text);
    // The file's text; empty when it is not there.
    static std::string Get(const std::string& relative);

private:
    std::string path_;
    std::vector<std::pair<std::string, std::string>> files_;
};

}  // namespace fuzz

#endif
