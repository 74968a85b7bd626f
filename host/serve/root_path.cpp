#include "root_path.h"

#include <filesystem>

#include "text.h"

namespace fs = std::filesystem;

namespace host {

bool InsideRoot(const World& world, const std::string& path, std::string* why) {
    auto refuse = [&](const std::string& msg) {
        if (why) *why = text::Shown(path) + ": " + msg;
        return false;
    };
    if (path.empty()) return refuse("no file named");
    // Either slash, and a drive letter, make a path absolute on one platform
    // or the other.
    if (path[0] == '/' || path[0] == '\\' || (path.size() >= 2 && path[1] == ':'))
        return refuse("give a path inside the host root, not an absolute one");
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0 && end - start == 2)
            return refuse("'..' may not lead out of the host root");
        start = end + 1;
    }
    std::error_code ec;
    fs::path root = fs::weakly_canonical(world.Root(), ec);
    if (ec) return refuse("the host root cannot be read");
    fs::path target = fs::weakly_canonical(world.OnDisk(path), ec);
    if (ec) return refuse("the path cannot be resolved");
    // Component by component, so that a sibling folder whose name begins
    // like the root's is not taken for it.
    auto r = root.begin(), t = target.begin();
    for (; r != root.end(); ++r, ++t)
        if (t == target.end() || *r != *t) return refuse("it leads out of the host root through a link");
    return true;
}

bool CommandStaysInRoot(const World& world, const Command& c, std::string* why) {
    switch (c.kind) {
        case Command::Scenario:
        case Command::Save:
        case Command::DrawWorld:
        case Command::DrawHud:
            return InsideRoot(world, c.text, why);
        default:
            return true;
    }
}

}  // namespace host
