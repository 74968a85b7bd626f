#include "temp_root.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace testsupport {

std::string StagedRoot() { return HOSTROOT_STAGE; }

TempRoot::TempRoot() {
    std::string pattern = (fs::temp_directory_path() / "hostroot-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    path_ = buf.data();
    fs::copy(StagedRoot(), path_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

TempRoot::~TempRoot() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string TempRoot::File(const std::string& relative) const { return path_ + "/" + relative; }

void TempRoot::Write(const std::string& relative, const std::string& content) const {
    fs::path p = File(relative);
    fs::create_directories(p.parent_path());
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

}  // namespace testsupport
