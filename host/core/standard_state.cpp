// A vessel's standard lines written from its record, and what they said
// given to it.
#include "standard_state.h"

#include <cmath>
#include <string>
#include <vector>

#include "mathutil.h"
#include "value_text.h"

namespace host {

namespace {

// m: the least part of a place below its double's resolution that a save
// writes.
const double kFinePlace = 1e-9;

std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) out += " " + p;
    return out;
}

}  // namespace

void WriteStandardLines(World& world, const Vessel& v, ScenarioStream& out) {
    auto n = [](double d) { return fmt::Num(d); };
    auto vec = [&](const VECTOR3& x) { return n(x.x) + " " + n(x.y) + " " + n(x.z); };
    out.written.push_back(std::string("  STATUS ") + (v.status == 1 ? "Landed" : "Free"));
    // Far from the origin the part of the place below a double's resolution
    // follows, so that a saved world loads back where it was. Near it that
    // part is rounding, below a nanometre, and left out.
    const VECTOR3& low = v.posLow;
    bool fine = std::fmax(std::fabs(low.x), std::fmax(std::fabs(low.y), std::fabs(low.z))) >= kFinePlace;
    out.written.push_back("  POS " + vec(v.pos) + (fine ? " " + vec(low) : std::string()));
    out.written.push_back("  VEL " + vec(v.vel));
    const MATRIX3& r = v.rot;
    out.written.push_back("  RMAT " + vec(_V(r.m11, r.m12, r.m13)) + " " + vec(_V(r.m21, r.m22, r.m23)) +
                          " " + vec(_V(r.m31, r.m32, r.m33)));
    out.written.push_back("  AVEL " + vec(v.angVel));
    if (!v.propellants.empty()) {
        std::vector<std::string> parts;
        for (size_t i = 0; i < v.propellants.size(); ++i)
            parts.push_back(std::to_string(i) + ":" + n(v.propellants[i].mass));
        out.written.push_back("  PRPMASS" + Join(parts));
    }
    std::vector<std::string> levels;
    for (size_t i = 0; i < v.thrusters.size(); ++i)
        if (v.thrusters[i].level > 0) levels.push_back(std::to_string(i) + ":" + n(v.thrusters[i].level));
    if (!levels.empty()) out.written.push_back("  THLEVEL" + Join(levels));
    std::vector<std::string> docks;
    for (size_t i = 0; i < v.docks.size(); ++i)
        if (v.docks[i].mate != nullptr)
            docks.push_back(std::to_string(i) + ":" + std::to_string(v.docks[i].matePort) + "," +
                            v.docks[i].mate->name);
    if (!docks.empty()) out.written.push_back("  DOCKINFO" + Join(docks));
    for (size_t i = 0; i < v.attachments.size(); ++i) {
        const AttachRec& a = v.attachments[i];
        if (!a.holdsParent || a.other == nullptr) continue;
        int far = -1;
        for (size_t j = 0; j < a.other->attachments.size(); ++j)
            if (a.other->attachments[j].handle == a.otherPoint) far = static_cast<int>(j);
        out.written.push_back("  ATTACHED " + std::to_string(i) + ":" + std::to_string(far) + "," +
                              a.other->name);
    }
    (void)world;
}

void ApplyParsedStatus(World& world, Vessel* v, const ParsedStatus& st) {
    world.Changing(v);
    if (st.hasStatus) v->status = st.status;
    for (const auto& p : st.propellant)
        if (p.first < static_cast<int>(v->propellants.size()))
            v->propellants[p.first].mass =
                std::fmax(0.0, std::fmin(p.second, v->propellants[p.first].maxMass));
    for (const auto& l : st.levels)
        if (l.first < static_cast<int>(v->thrusters.size()))
            v->thrusters[l.first].level = std::fmax(0.0, std::fmin(1.0, l.second));
    world.NoteThrust(v);
    // A place written as a sum is taken as the pair it sums to.
    VECTOR3 pos = st.hasPos ? st.pos : v->pos, low = st.hasPos ? _V(0, 0, 0) : v->posLow;
    if (st.hasPos) AddTo(pos, low, st.posLow);
    world.Reposition(v, pos, st.hasRot ? st.rot : v->rot, st.hasVel ? st.vel : v->vel,
                     st.hasAngVel ? st.angVel : v->angVel, &low);
}

}  // namespace host
