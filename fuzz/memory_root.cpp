/*
 * Reads the staged root from disk once, into pairs of relative path and text. Reset then plays
 * those pairs back through Put into hostfile's memory, and it has to run before an input's world
 * opens files. Put and Get are static because the files they reach belong to hostfile, not to this
 * object.
 */
#include "memory_root.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "hostfile.h"

namespace fs = std::filesystem;

namespace fuzz {

MemoryRoot::MemoryRoot() : path_(fs::absolute(FUZZ_HOSTROOT).lexically_normal().string()) {
    std::error_code ec;
    bool modules = false;
    // A root that cannot be opened gives no iterations, so it ends at the abort below as well.
    for (fs::recursive_directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string relative = fs::relative(it->path(), path_, ec).generic_string();
        // A module file is only looked for by name here.
        if (it->path().extension() == ".dll") {
            files_.emplace_back(relative, "module\n");
            modules = true;
            continue;
        }
        std::ifstream in(it->path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        files_.emplace_back(relative, text.str());
    }
    if (!modules) {
        std::fprintf(stderr, "no module files in the staged root %s: build the modules first\n",
                     path_.c_str());
        std::abort();
    }
    while (!path_.empty() && path_.back() == '/') path_.pop_back();
}

void MemoryRoot::Reset() const {
    hostfile::UseMemory(true);
    hostfile::SetRoot(path_);
    // This rewrites only the staged names; dropping files an input added rests on the hostfile
    // calls above.
    for (const auto& [relative, text] : files_) Put(relative, text);
}

void MemoryRoot::Put(const std::string& relative, const std::string& text) {
    hostfile::File* f = hostfile::Open(relative.c_str(), "wb");
    // A short write or failed close aborts, so no input runs on a truncated file.
    if (f == nullptr || hostfile::Write(f, text.data(), text.size()) != text.size() ||
        hostfile::Close(f) != 0)
        std::abort();
}

std::string MemoryRoot::Get(const std::string& relative) {
    std::string text;
    hostfile::Load(relative.c_str(), &text);
    return text;
}

}  // namespace fuzz
