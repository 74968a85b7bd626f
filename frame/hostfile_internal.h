// What the parts of the file layer share inside its library.
#ifndef FRAME_HOSTFILE_INTERNAL_H
#define FRAME_HOSTFILE_INTERNAL_H

#include <string>

#include "hostfile.h"

namespace hostfile {
namespace detail {

// Asks the fault hook; on a fault errno holds the reason to report.
bool Faulted(Op op, const std::string& path, const char* mode, size_t* count);

bool InMemory();
// For files in memory, by their path as Resolve gives it: a folder is there
// while a file is in it; a file put there replaces the one there.
bool MemoryFolder(const std::string& native);
void MemoryPut(const std::string& native, const void* data, size_t n);

}  // namespace detail
}  // namespace hostfile

#endif
