/*
 * Builds the JSON state of the world and the readings it is made of. StateDocument goes through
 * the vessels, asking StatusOf and CrewAboard about each, then adds the focus vessel's HUD through
 * PaintUntraced and the trace it was handed. Nothing here takes a lock, and some calls run vessel
 * callbacks, so these functions belong on the thread that runs the world.
 */
#include "cockpit_state.h"

#include <cmath>
#include <cstring>

#include "text.h"

namespace host {

namespace {

// An attachment with toParent set does not count, even under the same id.
bool PublishesAirlock(const Vessel& v) {
    for (const AttachRec& a : v.attachments)
        if (!a.toParent && a.id == "UMmu") return true;
    return false;
}

// The order decides: a vessel with a parent is "attached" even if it is docked too, and a docked
// one is "docked" even when its status is 1.
const char* StatusOf(const Vessel& v) {
    if (v.Parent() != nullptr) return "attached";
    for (const DockRec& d : v.docks)
        if (d.mate != nullptr) return "docked";
    return v.status == 1 ? "landed" : "free";
}

// JSON has no infinities nor NaN: those become null.
nlohmann::json Number(double x) { return std::isfinite(x) ? nlohmann::json(x) : nlohmann::json(); }

}  // namespace

// No value and 0 differ: 0 is a vessel with an airlock but no crew lines. The early return also
// spares other vessels the save callback that StateLines runs.
std::optional<int> CrewAboard(World& world, Vessel* v) {
    if (v == nullptr || v->object == nullptr || !PublishesAirlock(*v)) return std::nullopt;
    int count = 0;
    for (const std::string& line : world.StateLines(v, false)) {
        std::string_view word = text::TrimView(line);
        // Only the first word is compared, so what follows it does not matter. A line without a
        // blank is taken whole, as npos makes substr run to the end.
        word = word.substr(0, word.find_first_of(" \t"));
        if (text::Same(word, "UMMUCREW")) ++count;
    }
    return count;
}

// Without the quiet bracket, each state document would add its own HUD calls to the trace it
// reports.
std::vector<HudText> PaintUntraced(World& world, Vessel* v) {
    world.BeginQuiet();
    std::vector<HudText> texts = world.PaintHud(v);
    world.EndQuiet();
    return texts;
}

nlohmann::json StateDocument(World& world, const RunState& run, uint64_t version,
                             const std::string& traceVessel, const std::deque<std::string>& trace) {
    using nlohmann::json;
    json doc;
    doc["version"] = version;
    doc["time"] = world.SimTime();
    doc["dt"] = world.StepLength();
    doc["running"] = run.running;
    doc["speed"] = run.speed > 0 ? json(run.speed) : json("max");
    doc["error"] = run.error;
    Vessel* focus = world.Focus();
    doc["focus"] = focus ? json(focus->name) : json();
    // The length is capped at the buffer's size, so a text that fills it without a terminator is
    // not read past its end.
    doc["debug"] = std::string(world.DebugLine(), strnlen(world.DebugLine(), OAPI_DEBUGSTRING_SIZE));
    const Ground& ground = world.GroundPlane();
    // Without a ground this is null, and so is each vessel's height below. With the ground at 2, a
    // vessel at y = 12 has height 10.
    doc["ground"] = ground.present ? json(ground.height) : json();

    json vessels = json::array();
    for (Vessel* v : world.Vessels()) {
        double kg = 0, kgMax = 0;
        for (const PropellantRec& p : v->propellants) {
            kg += p.mass;
            kgMax += p.maxMass;
        }
        std::optional<int> crew = CrewAboard(world, v);
        vessels.push_back({
            {"name", v->name},
            {"class", v->className},
            {"status", StatusOf(*v)},
            {"speed", Number(std::sqrt(v->vel.x * v->vel.x + v->vel.y * v->vel.y + v->vel.z * v->vel.z))},
            {"height", ground.present ? Number(v->pos.y - ground.height) : json()},
            {"propellant", Number(kg)},
            {"propellantMax", Number(kgMax)},
            {"crew", crew ? json(*crew) : json()},
            {"pos", {Number(v->pos.x), Number(v->pos.y), Number(v->pos.z)}},
        });
    }
    doc["vessels"] = std::move(vessels);

    json hud = json::array();
    if (focus != nullptr)
        for (const HudText& t : PaintUntraced(world, focus))
            hud.push_back({{"x", t.x}, {"y", t.y}, {"text", t.text}});
    // The object is there even without a focus vessel; then "vessel" is null and "texts" is an
    // empty list.
    doc["hud"] = {{"vessel", focus ? json(focus->name) : json()}, {"texts", std::move(hud)}};
    doc["trace"] = {{"vessel", traceVessel}, {"lines", trace}};
    return doc;
}

// An indent of -1 puts everything on one line, which the event stream relies on.
std::string JsonText(const nlohmann::json& doc) {
    return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace host
