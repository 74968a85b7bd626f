/*
 * Turns the arguments of host calls into short trace text, writing null pointers and unknown
 * handles as plain words. Vec, Mat and Spec build on Num, so that numbers look alike everywhere,
 * while Spec and Handles pass handles to Label, which asks the current World for the text to show.
 */
#include "tracefmt.h"

#include <charconv>

#include "world.h"

namespace host {
namespace fmt {

std::string Num(double v) {
    if (v == 0) return "0";  // no "-0"
    char buf[400];
    // Plain digits read best; very small or large values keep an exponent.
    double mag = v < 0 ? -v : v;
    // NaN fails both comparisons and infinity the second, so they take the general form as well.
    // 0.00005 comes out as 5e-05, while 0.25 stays 0.25.
    auto res = (mag >= 1e-4 && mag < 1e15) ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                                           : std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating null, so the length has to come from res.ptr.
    return std::string(buf, res.ptr);
}

std::string Vec(const VECTOR3& v) { return "(" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + ")"; }

std::string Mat(const MATRIX3& m) {
    return "(" + Vec(_V(m.m11, m.m12, m.m13)) + ", " + Vec(_V(m.m21, m.m22, m.m23)) + ", " +
           Vec(_V(m.m31, m.m32, m.m33)) + ")";
}

std::string Text(const char* s) { return s ? "\"" + std::string(s) + "\"" : "null"; }

std::string Label(const void* handle) {
    if (handle == nullptr) return "null";
    World* w = World::Current();
    if (w != nullptr) {
        // A bare pointer does not tell its kind, so the kinds are tried in turn and the first
        // match gives the label.
        for (HandleKind kind :
             {HandleKind::Vessel, HandleKind::Thruster, HandleKind::Group, HandleKind::Propellant,
              HandleKind::Attachment, HandleKind::Dock, HandleKind::Mesh, HandleKind::Surface,
              HandleKind::Stream, HandleKind::File, HandleKind::Canvas}) {
            if (HandleEntry* e = w->CheckHandle(handle, kind)) return e->label;
        }
    }
    return "unknown";
}

std::string Spec(const PARTICLESTREAMSPEC* s) {
    if (s == nullptr) return "null";
    return "{" + std::to_string(s->flags) + ", " + Num(s->srcsize) + ", " + Num(s->srcrate) + ", " +
           Num(s->v0) + ", " + Num(s->srcspread) + ", " + Num(s->lifetime) + ", " + Num(s->growthrate) +
           ", " + Num(s->atmslowdown) + ", " + std::to_string(static_cast<int>(s->ltype)) + ", " +
           std::to_string(static_cast<int>(s->levelmap)) + ", " + Num(s->lmin) + ", " + Num(s->lmax) + ", " +
           std::to_string(static_cast<int>(s->atmsmap)) + ", " + Num(s->amin) + ", " + Num(s->amax) + ", " +
           Label(s->tex) + "}";
}

std::string Handles(const void* const* list, int n) {
    std::string out = "[";
    // A null list gives [] whatever n says.
    for (int i = 0; list != nullptr && i < n; ++i) {
        if (i > 0) out += ", ";
        out += Label(list[i]);
    }
    return out + "]";
}

}  // namespace fmt
}  // namespace host
