// The root an installed program works in when given none: a copy of the
// installed root of the user's own, so that saves and pictures never go
// into the install, which later add-on builds copy their roots from.
#ifndef HOST_WORKING_ROOT_H
#define HOST_WORKING_ROOT_H

#include <filesystem>
#include <string>
#include <vector>

namespace host {

// DATA/corvane/hostroot, where DATA is $XDG_DATA_HOME when it is an absolute
// path, else $HOME/.local/share (on Windows %LOCALAPPDATA%). Empty when
// none of them is set.
std::filesystem::path UserRootFolder();

// What SyncWorkingRoot did.
struct RootSync {
    bool made = false;                  // the working root was not there before
    size_t copied = 0;                  // files brought in from the installed root
    std::vector<std::string> problems;  // files that could not be, each with the reason
};

// Brings the working root up to the installed one: a file that the working
// root lacks, or holds older than the installed root does, is copied in
// with the installed file's time, so that a file the user changes later is
// newer and stays the user's; files of the user's own stay as they are.
// The installed root is only read. A file is copied beside its place and
// then put there, so that two runs starting at once never see half of one.
// False with *error when the working root cannot be made at all; a file
// that cannot be copied goes into done->problems and the rest go on.
bool SyncWorkingRoot(const std::filesystem::path& installed, const std::filesystem::path& working,
                     RootSync* done, std::string* error);

}  // namespace host

#endif
