#include "working_root.h"

#include <atomic>
#include <cstdlib>
#include <random>

namespace fs = std::filesystem;

namespace host {

namespace {

fs::path Environment(const char* name) {
#ifdef _WIN32
    // The wide form: a user's folder may hold any characters.
    std::wstring wide(name, name + std::char_traits<char>::length(name));
    const wchar_t* value = _wgetenv(wide.c_str());
    return value != nullptr && *value != 0 ? fs::path(value) : fs::path();
#else
    const char* value = std::getenv(name);
    return value != nullptr && *value != 0 ? fs::path(value) : fs::path();
#endif
}

// A name beside the target that no other copy is using.
fs::path CopyName(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    return target.parent_path() / ("." + target.filename().string() + "." + std::to_string(seed) + "." +
                                   std::to_string(++counter) + ".copy");
}

// One file into its place in the working root, with the installed file's time.
bool CopyIn(const fs::path& from, const fs::path& to, std::string* why) {
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    if (ec) return *why = ec.message(), false;
    fs::path temp = CopyName(to);
    fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::last_write_time(temp, fs::last_write_time(from, ec), ec);
    if (!ec) fs::rename(temp, to, ec);
    if (!ec) return true;
    *why = ec.message();
    std::error_code ignored;
    fs::remove(temp, ignored);
    return false;
}

}  // namespace

fs::path UserRootFolder() {
    fs::path data;
#ifdef _WIN32
    data = Environment("LOCALAPPDATA");
#else
    data = Environment("XDG_DATA_HOME");
    // Relative values are to be ignored, as the base directory rules say.
    if (!data.is_absolute()) data.clear();
    if (data.empty()) {
        // A relative one would put the copy under whatever folder the
        // program was started in.
        fs::path home = Environment("HOME");
        if (home.is_absolute()) data = home / ".local" / "share";
    }
#endif
    return data.empty() ? data : data / "corvane" / "hostroot";
}

bool SyncWorkingRoot(const fs::path& installed, const fs::path& working, RootSync* done, std::string* error) {
    *done = RootSync();
    std::error_code ec;
    done->made = !fs::exists(working, ec);
    fs::create_directories(working, ec);
    if (ec || !fs::is_directory(working, ec)) {
        *error = "cannot make the working root " + working.string() + ": " +
                 (ec ? ec.message() : "it is not a folder");
        return false;
    }
    fs::recursive_directory_iterator it(installed, ec), end;
    if (ec) {
        *error = "cannot read the installed root " + installed.string() + ": " + ec.message();
        return false;
    }
    for (; it != end; it.increment(ec)) {
        if (ec) {
            done->problems.push_back(installed.string() + ": " + ec.message());
            break;
        }
        // By the names in the install, not where its links lead: a link's
        // own name is what the root is read by, and a link leading out of
        // the install must not lead the copy out of the working root.
        const fs::path inside = it->path().lexically_relative(installed);
        if (inside.empty() || *inside.begin() == "..") continue;
        const fs::path to = working / inside;
        if (it->is_directory(ec)) {
            // Empty folders too: Pictures/ is there for the pictures.
            std::error_code made;
            fs::create_directories(to, made);
            if (made) done->problems.push_back(to.string() + ": " + made.message());
            continue;
        }
        if (!it->is_regular_file(ec)) continue;
        std::error_code there;
        if (fs::exists(to, there) && fs::last_write_time(to, there) >= fs::last_write_time(it->path(), ec))
            continue;
        std::string why;
        if (CopyIn(it->path(), to, &why))
            ++done->copied;
        else
            done->problems.push_back(to.string() + ": " + why);
    }
    return true;
}

}  // namespace host
