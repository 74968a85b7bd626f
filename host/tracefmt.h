// How host calls read in a vessel's trace: "Name(arg, arg) -> result".
#ifndef HOST_TRACEFMT_H
#define HOST_TRACEFMT_H

#include <string>

#include "hostapi.h"

namespace host {
namespace fmt {

// The shortest text that reads back as the same double.
std::string Num(double v);
std::string Vec(const VECTOR3& v);
std::string Mat(const MATRIX3& m);
std::string Text(const char* s);        // quoted, or null
std::string Label(const void* handle);  // the handle's stable id, or null
std::string Spec(const PARTICLESTREAMSPEC* spec);

inline std::string Arg(double v) { return Num(v); }
inline std::string Arg(float v) { return Num(v); }
inline std::string Arg(int v) { return std::to_string(v); }
inline std::string Arg(long v) { return std::to_string(v); }
inline std::string Arg(long long v) { return std::to_string(v); }
inline std::string Arg(unsigned v) { return std::to_string(v); }
inline std::string Arg(unsigned long v) { return std::to_string(v); }
inline std::string Arg(unsigned short v) { return std::to_string(v); }
inline std::string Arg(bool v) { return v ? "true" : "false"; }
inline std::string Arg(THGROUP_TYPE v) { return std::to_string(static_cast<int>(v)); }
inline std::string Arg(const VECTOR3& v) { return Vec(v); }
inline std::string Arg(const VECTOR3* v) { return v ? Vec(*v) : "null"; }
inline std::string Arg(const MATRIX3& m) { return Mat(m); }
inline std::string Arg(const char* s) { return Text(s); }
inline std::string Arg(char* s) { return Text(s); }
inline std::string Arg(const PARTICLESTREAMSPEC* s) { return Spec(s); }
inline std::string Arg(PARTICLESTREAMSPEC* s) { return Spec(s); }
inline std::string Arg(const std::string& s) { return s; }  // already formatted
template <typename T>
std::string Arg(T* handle) {
    return Label(handle);
}

inline void Join(std::string&) {}
template <typename T, typename... Rest>
void Join(std::string& out, const T& first, const Rest&... rest) {
    if (out.back() != '(') out += ", ";
    out += Arg(first);
    Join(out, rest...);
}

template <typename... Args>
std::string Call(const char* name, const Args&... args) {
    std::string out(name);
    out += '(';
    Join(out, args...);
    out += ')';
    return out;
}

// A call with what it gave back: "Name(args) -> result".
inline std::string Returns(const std::string& call, const std::string& result) {
    return call + " -> " + result;
}

// A list of handles: [th0, th1].
std::string Handles(const void* const* list, int n);

}  // namespace fmt
}  // namespace host

#endif
