#include "value_text.h"

#include <charconv>

namespace host {
namespace fmt {

std::string Num(double v) {
    if (v == 0) return "0";  // no "-0"
    char buf[400];
    // Plain digits read best; very small or large values keep an exponent.
    double mag = v < 0 ? -v : v;
    auto res = (mag >= 1e-4 && mag < 1e15) ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                                           : std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::string Vec(const VECTOR3& v) { return "(" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + ")"; }

std::string Mat(const MATRIX3& m) {
    return "(" + Vec(_V(m.m11, m.m12, m.m13)) + ", " + Vec(_V(m.m21, m.m22, m.m23)) + ", " +
           Vec(_V(m.m31, m.m32, m.m33)) + ")";
}

}  // namespace fmt
}  // namespace host
