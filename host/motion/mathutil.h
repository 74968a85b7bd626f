// Rotations and frames for the host's integrator and its frame conversions.
#ifndef HOST_MATHUTIL_H
#define HOST_MATHUTIL_H

#include <cmath>

#include "hostapi.h"

namespace host {

inline MATRIX3 Identity() { return _M(1, 0, 0, 0, 1, 0, 0, 0, 1); }

inline MATRIX3 Transpose(const MATRIX3& m) {
    return _M(m.m11, m.m21, m.m31, m.m12, m.m22, m.m32, m.m13, m.m23, m.m33);
}

// The elementary rotations whose product Rx·Ry·Rz gives a status's
// orientation angles their meaning.
inline MATRIX3 RotX(double a) {
    double c = std::cos(a), s = std::sin(a);
    return _M(1, 0, 0, 0, c, s, 0, -s, c);
}
inline MATRIX3 RotY(double b) {
    double c = std::cos(b), s = std::sin(b);
    return _M(c, 0, s, 0, 1, 0, -s, 0, c);
}
inline MATRIX3 RotZ(double g) {
    double c = std::cos(g), s = std::sin(g);
    return _M(c, s, 0, -s, c, 0, 0, 0, 1);
}

inline MATRIX3 EulerToMatrix(const VECTOR3& a) { return mul(mul(RotX(a.x), RotY(a.y)), RotZ(a.z)); }

inline VECTOR3 MatrixToEuler(const MATRIX3& m) {
    double sb = std::fmax(-1.0, std::fmin(1.0, m.m13));
    double b = std::asin(sb);
    double cb = std::cos(b);
    if (cb > 1e-9) return _V(std::atan2(m.m23, m.m33), b, std::atan2(m.m12, m.m11));
    // Gimbal lock: only a - c or a + c is defined; put it all into a.
    return _V(std::atan2(-m.m21 * sb, m.m22), b, 0.0);
}

inline VECTOR3 Unit(const VECTOR3& v) {
    double l = length(v);
    return l > 0 ? v / l : v;
}

// Columns (x, y, z) of an orthonormal frame whose z axis is `dir` and whose y
// axis lies in the plane of `dir` and `up`. Degenerate input gives the
// identity, so that a point that only carries data still has a frame.
inline MATRIX3 FrameFrom(const VECTOR3& dir, const VECTOR3& up) {
    VECTOR3 z = Unit(dir);
    if (length(z) < 1e-12) return Identity();
    VECTOR3 y = up - z * dotp(up, z);
    if (length(y) < 1e-12) {
        VECTOR3 guess = std::fabs(z.x) < 0.9 ? _V(1, 0, 0) : _V(0, 1, 0);
        y = guess - z * dotp(guess, z);
    }
    y = Unit(y);
    VECTOR3 x = crossp(y, z);
    return _M(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

// exp of the skew matrix of w·dt: the turn of a body frame in one step.
inline MATRIX3 AxisTurn(const VECTOR3& w, double dt) {
    const double size = length(w);
    double angle = size * dt;
    if (angle < 1e-15) return Identity();
    VECTOR3 k = size > 0 ? w / size : w;  // Unit(w)
    double s = std::sin(angle), c1 = 1.0 - std::cos(angle);
    MATRIX3 K = _M(0, -k.z, k.y, k.z, 0, -k.x, -k.y, k.x, 0);
    MATRIX3 K2 = mul(K, K);
    return _M(1 + s * K.m11 + c1 * K2.m11, s * K.m12 + c1 * K2.m12, s * K.m13 + c1 * K2.m13,
              s * K.m21 + c1 * K2.m21, 1 + s * K.m22 + c1 * K2.m22, s * K.m23 + c1 * K2.m23,
              s * K.m31 + c1 * K2.m31, s * K.m32 + c1 * K2.m32, 1 + s * K.m33 + c1 * K2.m33);
}

// Positions far from the origin: a double there resolves less than a slow
// vessel moves in a step (0.12 mm at 1e12 m), so the host keeps a position as
// the double nearest to it plus the part below that double's resolution, and
// adds every move to the pair without loss (Knuth's two-sum). The sum is
// exact; `low` stays within half a unit in the last place of `high`.
inline void AddTo(double& high, double& low, double delta) {
    double d = delta + low;
    double s = high + d;
    double bp = s - high;
    low = (high - (s - bp)) + (d - bp);
    high = s;
}

inline void AddTo(VECTOR3& high, VECTOR3& low, const VECTOR3& delta) {
    AddTo(high.x, low.x, delta.x);
    AddTo(high.y, low.y, delta.y);
    AddTo(high.z, low.z, delta.z);
}

// Gram-Schmidt on the columns, against the drift of repeated products.
inline MATRIX3 Orthonormal(const MATRIX3& m) {
    VECTOR3 x = Unit(_V(m.m11, m.m21, m.m31));
    VECTOR3 y = _V(m.m12, m.m22, m.m32);
    y = Unit(y - x * dotp(y, x));
    VECTOR3 z = crossp(x, y);
    return _M(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

}  // namespace host

#endif
