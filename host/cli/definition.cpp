/*
 * Turns the records of one vessel into plain text lines and works out how strong its particle
 * streams are. DescribeDefinition walks the vessel's lists in a fixed order, adding a line per
 * record, and ends with the lines of DescribeStreams, which takes each level from StreamLevel.
 * Records refer to each other by handle, so small lookups find the thruster or tank behind a
 * handle, and Label prints the handle itself. Nothing here changes the vessel or keeps state
 * between calls.
 */
#include "definition.h"

#include "value_text.h"

namespace host {

namespace {

using fmt::Num;
using fmt::Vec;

// Indexed by the group type's number, so the order must follow THGROUP_TYPE. A name too few would
// leave a null at the end, which GroupName hands on as if the type were unknown.
const char* const kGroupNames[THGROUP_TYPE_COUNT] = {
    "main",      "retro", "hover", "pitchup", "pitchdown", "yawleft", "yawright", "bankleft",
    "bankright", "right", "left",  "up",      "down",      "forward", "back"};

// Texts read as in the trace: in double quotes, as they stand.
std::string Quoted(const std::string& s) { return '"' + s + '"'; }

// A missing handle still gives a word, so a thruster without a tank reads "tank null" and the line
// keeps its shape.
std::string Label(const HandleEntry* h) { return h != nullptr ? h->label : std::string("null"); }

// Matches by the handle's address, not by its label. The result points into the vessel's own list,
// so use it before that list changes.
const ThrusterRec* FindThruster(const Vessel& v, const HandleEntry* h) {
    for (const ThrusterRec& t : v.thrusters)
        if (t.handle == h) return &t;
    return nullptr;
}

const PropellantRec* FindTank(const Vessel& v, const HandleEntry* h) {
    for (const PropellantRec& p : v.propellants)
        if (p.handle == h) return &p;
    return nullptr;
}

// The other end of a point: "free", "holds NAME POINT" or "on NAME POINT".
std::string AttachedTo(const AttachRec& a) {
    if (a.other == nullptr) return "free";
    // holdsParent tells which side this point is on: set, the other vessel is the parent and this
    // one sits on it; clear, the other hangs here.
    return std::string(a.holdsParent ? "on " : "holds ") + a.other->name + " " + Label(a.otherPoint);
}

// The crew add-on's airlock points carry the box, the state and the free
// seats in their three vectors instead of a place.
const char* const kAirlockId = "UMmu";

// The box bounds run on from pos into dir: pos (-1, 1, 0) with dir (2, 3, 4) means x from -1 to 1,
// y from 0 to 2 and z from 3 to 4. Airlocks in picture.cpp unpacks the same layout, so change both
// together.
std::string Airlock(const AttachRec& a) {
    return "airlock " + Label(a.handle) + " open " + Num(a.rot.x) + " seats " + Num(a.rot.z) + " box x " +
           Num(a.pos.x) + " " + Num(a.pos.y) + " y " + Num(a.pos.z) + " " + Num(a.dir.x) + " z " +
           Num(a.dir.y) + " " + Num(a.dir.z);
}

}  // namespace

const char* GroupName(int type) {
    return type >= 0 && type < THGROUP_TYPE_COUNT ? kGroupNames[type] : nullptr;
}

double StreamLevel(const Vessel& v, const StreamRec& stream) {
    const ThrusterRec* t = FindThruster(v, stream.thruster);
    if (t == nullptr) return 0;
    const PropellantRec* tank = FindTank(v, t->propellant);
    // A thruster at level 0.6 gives 0.6 while its tank holds any mass, and 0 once the tank is
    // empty or when it has none.
    return tank != nullptr && tank->mass > 0 ? t->level : 0;
}

std::vector<std::string> DescribeStreams(const Vessel& v) {
    std::vector<std::string> out;
    for (const StreamRec& s : v.streams)
        out.push_back("stream " + Label(s.handle) + " thruster " + Label(s.thruster) + " pos " + Vec(s.pos) +
                      " level " + Num(StreamLevel(v, s)));
    return out;
}

std::vector<std::string> DescribeDefinition(const World& world, const Vessel& v) {
    (void)world;
    std::vector<std::string> out;
    out.push_back("vessel " + v.name + " class " + v.className + " module " +
                  (v.module != nullptr ? v.module->name : std::string("none")));
    out.push_back("size " + Num(v.size));
    out.push_back("mass " + Num(v.Mass()) + " empty " + Num(v.emptyMass));
    out.push_back("pmi " + Vec(v.pmi));
    out.push_back("touchdown " + Vec(v.touchdown[0]) + " " + Vec(v.touchdown[1]) + " " + Vec(v.touchdown[2]));
    out.push_back("friction " + Num(v.frictionLng) + " " + Num(v.frictionLat));
    for (const PropellantRec& p : v.propellants)
        out.push_back("propellant " + Label(p.handle) + " max " + Num(p.maxMass) + " mass " + Num(p.mass) +
                      " efficiency " + Num(p.efficiency));
    for (const ThrusterRec& t : v.thrusters)
        out.push_back("thruster " + Label(t.handle) + " pos " + Vec(t.pos) + " dir " + Vec(t.dir) + " max " +
                      Num(t.maxThrust) + " isp " + Num(t.isp) + " tank " + Label(t.propellant) + " level " +
                      Num(t.level));
    for (const GroupRec& g : v.groups) {
        const char* name = GroupName(g.type);
        // A type without a name is written as its number, since adding a null pointer to a string
        // is undefined.
        std::string line = "group " + Label(g.handle) + " " + (name ? name : std::to_string(g.type));
        for (const HandleEntry* m : g.members) line += " " + Label(m);
        out.push_back(line);
    }
    for (const DockRec& d : v.docks) {
        std::string mate = "free";
        // matePort indexes the mate's docks, so it is checked against their count first; a port
        // outside it reads as "free".
        if (d.mate != nullptr && d.matePort >= 0 && d.matePort < static_cast<int>(d.mate->docks.size()))
            mate = "docked " + d.mate->name + " " + Label(d.mate->docks[d.matePort].handle);
        out.push_back("dock " + Label(d.handle) + " pos " + Vec(d.pos) + " dir " + Vec(d.dir) + " rot " +
                      Vec(d.rot) + " " + mate);
    }
    for (const AttachRec& a : v.attachments)
        out.push_back("attachment " + Label(a.handle) + (a.toParent ? " toparent" : " tochild") + " id " +
                      Quoted(a.id) + " pos " + Vec(a.pos) + " dir " + Vec(a.dir) + " rot " + Vec(a.rot) +
                      (a.loose ? " loose " : " rigid ") + AttachedTo(a));
    // A second pass, so that airlocks follow all the attachment lines. Such a point appears in
    // both: above with its raw vectors, here decoded.
    for (const AttachRec& a : v.attachments)
        if (!a.toParent && a.id == kAirlockId) out.push_back(Airlock(a));
    for (size_t i = 0; i < v.meshes.size(); ++i) {
        const MeshRec& m = v.meshes[i];
        out.push_back("mesh " + std::to_string(i) + " " + Quoted(m.name) + " offset " + Vec(m.offset) +
                      " visibility " + std::to_string(m.visibility));
    }
    for (const std::string& s : DescribeStreams(v)) out.push_back(s);
    return out;
}

}  // namespace host
