/*
 * The constructor claims a new folder and fills it from the stage; the destructor deletes it, and
 * path_ stays fixed in between. The file operations turn a relative name into a full path through
 * File and go straight to the disk. Nothing is cached, so changes made by other code show at the
 * next call.
 */
#include "temp_root.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testsupport {

std::string StagedRoot() { return HOSTROOT_STAGE; }

TempRoot::TempRoot() {
    // A folder that this call made itself: create_directory refuses one that
    // is already there, so parallel suites never share a root.
    static std::mt19937_64 random(
        std::random_device{}() ^
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        fs::path candidate = base / ("hostroot-" + std::to_string(random() % 1000000000000ULL));
        std::error_code ec;
        // A taken name or an error leaves path_ empty, so the loop draws another name, up to 100
        // times.
        if (fs::create_directory(candidate, ec)) path_ = candidate.string();
    }
    if (path_.empty()) throw std::runtime_error("cannot make a temporary folder");
    fs::copy(StagedRoot(), path_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

TempRoot::~TempRoot() {
    // With ec a failed removal is not thrown, which would end the program from a destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string TempRoot::File(const std::string& relative) const { return path_ + "/" + relative; }

void TempRoot::Write(const std::string& relative, const std::string& content) const {
    fs::path p = File(relative);
    fs::create_directories(p.parent_path());
    // Binary mode keeps line ends as given; an existing file is replaced whole.
    std::ofstream out(p, std::ios::binary);
    out << content;
}

std::string TempRoot::Read(const std::string& relative) const {
    std::ifstream in(File(relative), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool TempRoot::Exists(const std::string& relative) const { return fs::exists(File(relative)); }

void TempRoot::Remove(const std::string& relative) const {
    std::error_code ec;
    fs::remove_all(File(relative), ec);
}

std::set<std::string> TempRoot::Names(const std::string& folder) const {
    std::set<std::string> names;
    std::error_code ec;
    // A missing folder sets ec at once and gives an empty set; an error midway keeps the names
    // found so far.
    for (fs::directory_iterator it(File(folder), ec), end; !ec && it != end; it.increment(ec))
        names.insert(it->path().filename().string());
    return names;
}

}  // namespace testsupport
