// A rigid body's rotation for the host's integrator: the principal axes of a
// body made of several vessels, and the torque-free turn of a body by
// Euler's equations.
//
// Conventions, the ones the rest of the host turns torque and spin into
// motion with: a rotation matrix takes body coordinates to global ones and
// turns by R' = R·exp(h·[ω]×) for an angular velocity ω in the body frame,
// where [ω]×·v = crossp(ω, v); a force f at a point p gives the torque
// crossp(p, f). In those terms the angular momentum L = I·ω in the body frame
// obeys dL/dt = τ - ω × L, and R·L stays fixed in space while no torque acts.
#ifndef HOST_RIGID_BODY_H
#define HOST_RIGID_BODY_H

#include "hostapi.h"

namespace host {

// Eigenvectors and eigenvalues of a symmetric tensor: `axes` holds the
// principal axes as columns and is a proper rotation; moments[k] belongs to
// column k. A tensor that is diagonal already keeps its axes in order.
struct PrincipalFrame {
    MATRIX3 axes;
    VECTOR3 moments;
};
PrincipalFrame PrincipalAxes(const MATRIX3& tensor);

// The torque-free turn of a body with the given principal moments of inertia
// per unit mass (all positive), in its principal frame.
//
// The energy |L|²/2J_a + Σ L_k²/2·(1/J_k - 1/J_a) is split into a part that
// turns the body about L as a whole, whose flow commutes with everything and
// is exact, and two turns about principal axes. For the pair of closest
// moments (a, b) the b term vanishes on a body of revolution, which thus
// turns exactly; otherwise the two axis turns are composed to fourth order,
// in sub-steps the caller keeps short. Every piece is an exact
// rotation of R and an opposite one of L, so |L| and R·L are kept to
// rounding whatever the step; only the energy carries the composition's
// error, which stays bounded.
class FreeRotation {
public:
    explicit FreeRotation(const VECTOR3& moments);
    // That of a body whose moments are all 1.
    FreeRotation() : FreeRotation(_V(1, 1, 1)) {}

    // Advances rot (global <- principal frame) and momentum (per unit mass,
    // principal frame) by h seconds.
    void Advance(MATRIX3& rot, VECTOR3& momentum, double h) const;

    VECTOR3 AngularVelocity(const VECTOR3& momentum) const {
        return _V(momentum.x / j_[0], momentum.y / j_[1], momentum.z / j_[2]);
    }

    // The fastest the two axis turns that Advance composes can go, rad/s:
    // 0 for a body of revolution, whose turn is exact at any step.
    double SplitRate(const VECTOR3& momentum) const;
    // A body of revolution: SplitRate is 0 whatever the momentum.
    bool OfRevolution() const { return cb_ == 0; }

private:
    // m: a matrix's nine numbers row by row; l: three numbers.
    void TurnAbout(double* m, double* l, int k, double coeff, double h) const;
    void SplitTurns(double* m, double* l, double h) const;

    double j_[3];
    int a_, b_, c_;   // the reference axis, its closest partner, the third
    double cb_, cc_;  // 1/J_b - 1/J_a and 1/J_c - 1/J_a
};

}  // namespace host

#endif
