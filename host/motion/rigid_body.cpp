// Principal axes by Jacobi rotations, and the split free rotation.
#include "rigid_body.h"

#include <cmath>

#include "mathutil.h"

namespace host {

namespace {

void ToArray(const MATRIX3& m, double a[3][3]) {
    a[0][0] = m.m11, a[0][1] = m.m12, a[0][2] = m.m13;
    a[1][0] = m.m21, a[1][1] = m.m22, a[1][2] = m.m23;
    a[2][0] = m.m31, a[2][1] = m.m32, a[2][2] = m.m33;
}

MATRIX3 FromArray(const double a[3][3]) {
    return _M(a[0][0], a[0][1], a[0][2], a[1][0], a[1][1], a[1][2], a[2][0], a[2][1], a[2][2]);
}

double Det(const MATRIX3& m) {
    return m.m11 * (m.m22 * m.m33 - m.m23 * m.m32) - m.m12 * (m.m21 * m.m33 - m.m23 * m.m31) +
           m.m13 * (m.m21 * m.m32 - m.m22 * m.m31);
}

// The fourth-order composition of symmetric second-order steps (Suzuki's
// five-stage scheme): small error constants, no large backward stage.
const double kSuzukiP = 1.0 / (4.0 - std::cbrt(4.0));
const double kStages[5] = {kSuzukiP, kSuzukiP, 1.0 - 4.0 * kSuzukiP, kSuzukiP, kSuzukiP};

}  // namespace

PrincipalFrame PrincipalAxes(const MATRIX3& tensor) {
    MATRIX3 a = tensor;
    MATRIX3 v = Identity();
    const int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (int sweep = 0; sweep < 32; ++sweep) {
        double t[3][3];
        ToArray(a, t);
        double off = t[0][1] * t[0][1] + t[0][2] * t[0][2] + t[1][2] * t[1][2];
        double diag = t[0][0] * t[0][0] + t[1][1] * t[1][1] + t[2][2] * t[2][2];
        if (!(off > 1e-32 * diag)) break;
        for (const auto& pq : pairs) {
            ToArray(a, t);
            int p = pq[0], q = pq[1];
            if (t[p][q] == 0) continue;
            double theta = (t[q][q] - t[p][p]) / (2 * t[p][q]);
            double tan = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
            double c = 1 / std::sqrt(tan * tan + 1), s = tan * c;
            double j[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
            j[p][p] = c, j[q][q] = c, j[p][q] = s, j[q][p] = -s;
            MATRIX3 jm = FromArray(j);
            a = mul(mul(Transpose(jm), a), jm);
            v = mul(v, jm);
        }
    }
    if (Det(v) < 0) v = _M(v.m11, v.m12, -v.m13, v.m21, v.m22, -v.m23, v.m31, v.m32, -v.m33);
    return PrincipalFrame{v, _V(a.m11, a.m22, a.m33)};
}

FreeRotation::FreeRotation(const VECTOR3& moments) {
    j_[0] = moments.x, j_[1] = moments.y, j_[2] = moments.z;
    // The reference axis and its partner: the pair of moments closest in
    // their inverses, so that the one term left to compose is the smallest.
    const int pairs[3][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}};
    const double inverse[3] = {1 / j_[0], 1 / j_[1], 1 / j_[2]};
    double best = -1;
    for (const auto& p : pairs) {
        double gap = std::fabs(inverse[p[1]] - inverse[p[0]]);
        if (best < 0 || gap < best) {
            best = gap;
            a_ = p[0], b_ = p[1], c_ = p[2];
        }
    }
    cb_ = inverse[b_] - inverse[a_];
    cc_ = inverse[c_] - inverse[a_];
}

double FreeRotation::SplitRate(const VECTOR3& l) const {
    if (cb_ == 0) return 0;
    return std::fmax(std::fabs(cb_), std::fabs(cc_)) * length(l);
}

// The flow of coeff·L_k²/2: the body turns about its axis k at coeff·L_k,
// and L, seen from the body, turns the other way.
void FreeRotation::TurnAbout(double* m, double* l, int k, double coeff, double h) const {
    double angle = coeff * l[k] * h;
    if (angle == 0) return;
    int i = (k + 1) % 3, j = (k + 2) % 3;
    double c = std::cos(angle), s = std::sin(angle);
    for (int r = 0; r < 3; ++r) {
        double mi = m[3 * r + i], mj = m[3 * r + j];
        m[3 * r + i] = c * mi + s * mj;
        m[3 * r + j] = -s * mi + c * mj;
    }
    double li = l[i], lj = l[j];
    l[i] = c * li + s * lj;
    l[j] = -s * li + c * lj;
}

void FreeRotation::SplitTurns(double* m, double* l, double h) const {
    if (cb_ == 0) {
        // A body of revolution about c: the one turn left is exact.
        TurnAbout(m, l, c_, cc_, h);
        return;
    }
    // Strang steps b(τ/2) c(τ) b(τ/2), with neighbouring b halves joined.
    double pendingB = 0;
    for (double w : kStages) {
        TurnAbout(m, l, b_, cb_, pendingB + w * h / 2);
        TurnAbout(m, l, c_, cc_, w * h);
        pendingB = w * h / 2;
    }
    TurnAbout(m, l, b_, cb_, pendingB);
}

void FreeRotation::Advance(MATRIX3& rot, VECTOR3& momentum, double h) const {
    // The turn about L as a whole commutes with the rest: do it first, then
    // the axis turns.
    double ja = j_[a_];
    rot = mul(rot, host::AxisTurn(momentum / ja, h));
    // The turns work on the rows of the matrix and on the momentum in place.
    SplitTurns(&rot.m11, &momentum.x, h);
}

}  // namespace host
