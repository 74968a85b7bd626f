// The operating system's loader, as the host uses it: module files loaded and
// let go, their exports found by name, and the running program's own file.
// The one place where the host differs between the platforms.
#ifndef HOST_LOADER_H
#define HOST_LOADER_H

#include <string>

#include "hostapi.h"

namespace host {
namespace loader {

// Loads a module file by its native path; its load hook runs. Null with
// *error set when the file cannot be loaded.
void* Load(const std::string& path, std::string* error);
// Lets the module go; its unload hook runs once nothing else holds it.
void Unload(void* lib);
// The module's own export of that name, or null.
void* Find(void* lib, const char* name);
// The module instance the simulator hands to the module: its load address.
HINSTANCE Instance(void* lib);
// The native path of the running program.
std::string ProgramFile();
// Where a pointer to code leads: the function itself, also where a module
// holds the host library's function through an import stub of its own
// (on Windows, "jmp [address]"; on Linux the loader fills in the function).
const void* CodeTarget(const void* code);

}  // namespace loader
}  // namespace host

#endif
