// Small files by paths relative to the host's root folder, written the way the
// simulator's users write them ("config\UMmutmp.cfg"). On Windows a path passes
// through unchanged. Elsewhere backslashes become slashes and every component
// is matched ignoring case, as users of the simulator expect from Windows.
//
// The layer is one shared library for the whole process, so that the host can
// install a fault hook through which tests make an operation fail (a file that
// cannot be opened or written, a short read) and prove that nothing is lost.
#ifndef FRAME_HOSTFILE_H
#define FRAME_HOSTFILE_H

#include <cstddef>
#include <cstdint>
#include <string>

#if defined(_WIN32) && defined(HOSTFILE_BUILD)
#define HOSTFILE_API __declspec(dllexport)
#elif defined(_WIN32)
#define HOSTFILE_API __declspec(dllimport)
#else
#define HOSTFILE_API __attribute__((visibility("default")))
#endif

namespace hostfile {

struct File;

// Flush is the push of a written file to the disk itself; Close, a file's
// close, whose failure means that what was written may not be there.
enum class Op { Open, Read, Write, Remove, List, Replace, Flush, Close };

// A fault hook sees every operation with the path as resolved on disk (for
// Replace, the target's). It returns true to make the operation fail, with
// the reason it leaves in errno (an input/output error when it leaves none).
// For Read and Write it may also lower *count to make the transfer short.
typedef bool (*FaultHook)(Op op, const char* path, const char* mode, size_t* count, void* ctx);

HOSTFILE_API void SetFaultHook(FaultHook hook, void* ctx);

// Files in this process's memory instead of on disk, from now until it is
// switched off (which drops them): for a program that makes thousands of
// short-lived worlds, where a system call for every file would cost more than
// the rest of the world. Paths mean what they mean on disk (the root, names
// ignoring case, "." and ".."); a folder is there while a file is in it. The
// fault hook sees every operation as on disk.
HOSTFILE_API void UseMemory(bool on);

// Relative paths are taken from this folder; the process's working folder when
// none is set.
HOSTFILE_API void SetRoot(const std::string& dir);
HOSTFILE_API std::string Root();

// The native path for a host path: backslashes turned, existing components
// found regardless of case, the rest kept as written.
HOSTFILE_API std::string Resolve(const char* path);

// mode as for fopen: "r", "rb", "w", "wb", "a", "ab". Null on failure.
HOSTFILE_API File* Open(const char* path, const char* mode);
// Bytes read; fewer at the end of the file or on a failure.
HOSTFILE_API size_t Read(File* f, void* buf, size_t n);
// The whole file into *text (replacing what it held), but no more than
// limit bytes and one: a file larger than the limit, or one that never ends
// (a device), is known as such without reading all of it. False, with errno
// as the open left it, when the file cannot be opened; a read that fails
// ends the text there, as Read does.
HOSTFILE_API bool Load(const char* path, std::string* text, size_t limit = SIZE_MAX);
// One line without its line end, cut to size - 1 bytes and always terminated;
// the rest of an overlong line is skipped. False at the end of the file.
HOSTFILE_API bool ReadLine(File* f, char* buf, size_t size);
// Bytes written; fewer on a failure, which also makes Close report it.
HOSTFILE_API size_t Write(File* f, const void* buf, size_t n);
// 0 when everything written reached the disk, -1 otherwise.
HOSTFILE_API int Close(File* f);
// 0 when removed.
HOSTFILE_API int Remove(const char* path);
// Puts the file from in the place of the file to, in one step: whoever opens
// to finds the old file whole or the new one whole. 0 when done; on a
// failure both files stay as they were.
HOSTFILE_API int Replace(const char* from, const char* to);
HOSTFILE_API bool Exists(const char* path);

// Writes a whole file, the one way the host and the modules write one:
// into a temporary file of a name of its own beside the target
// (".NAME.PID.RANDOM.tmp"), made new and never through a link, flushed to
// the disk, then put in the target's place and the folder flushed. Whoever
// opens the target, even after a power cut, finds the old file whole or the
// new one whole; a target that is a link is replaced, never written
// through. A temporary file is removed on every failure; one left behind by
// a process that was killed is removed by the next save of its target once
// that process has ended. 0 when done; -1 otherwise, with *error (when not
// null) naming the file and the system's reason. The fault hook sees Open
// (mode "wb"), Write, Flush and Close of the temporary file and the Replace
// of the target.
HOSTFILE_API int Save(const char* path, const void* data, size_t n, std::string* error);

// Calls fn with the name (without folder) of every regular file matching the
// pattern's last component (* and ?, ignoring case), in name order, until fn
// returns false. Returns the number of names handed out, -1 when the folder
// cannot be read.
typedef bool (*ListFn)(const char* name, void* ctx);
HOSTFILE_API int List(const char* pattern, ListFn fn, void* ctx);

}  // namespace hostfile

#endif
