// How values read in the host's scenario lines, and in its traces and
// messages, which write numbers the same way.
#ifndef HOST_VALUE_TEXT_H
#define HOST_VALUE_TEXT_H

#include <string>

#include "hostapi.h"

namespace host {
namespace fmt {

// The shortest text that reads back as the same double.
std::string Num(double v);
std::string Vec(const VECTOR3& v);
std::string Mat(const MATRIX3& m);

}  // namespace fmt
}  // namespace host

#endif
