// How values read in a vessel's trace and in the host's scenario lines.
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
// A particle stream's values in their declared order, the texture last.
std::string Spec(const PARTICLESTREAMSPEC& s, const std::string& texture);

}  // namespace fmt
}  // namespace host

#endif
