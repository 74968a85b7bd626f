// Files named by a request stay inside the host root: a page on the network
// must not read or write what else the user keeps.
#ifndef HOST_SERVE_ROOT_PATH_H
#define HOST_SERVE_ROOT_PATH_H

#include <string>

#include "command_line.h"
#include "world.h"

namespace host {

// Whether a host path names a file inside the world's root: relative, no
// ".." among its parts, and, as it resolves on disk, through no link that
// leads out. False with *why saying which rule it breaks.
bool InsideRoot(const World& world, const std::string& path, std::string* why);

// The same for the file a command names, if it names one (scenario, save,
// draw world, draw hud); true for every other command.
bool CommandStaysInRoot(const World& world, const Command& command, std::string* why);

}  // namespace host

#endif
