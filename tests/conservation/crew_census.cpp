/*
 * Finds out where every crew member is from the state text of the vessels, and compares that with
 * who should exist. TakeCensus reads crew words from ships and a MEMBER line from figures and
 * transfers, and files each as a sighting or as unreadable. CheckCensus then groups the sightings
 * by name and describes each difference. CrewWord and FigureName write the same forms that the
 * readers here take apart, so a change to one side needs the same change on the other.
 */
#include "crew_census.h"

#include <sstream>

#include "text_lines.h"

namespace conservation {

namespace {

// Serves both directions, "Ann Lee" to "Ann_Lee" and back, depending on the order of the two
// characters.
std::string Underscored(std::string text, char from, char to) {
    for (char& c : text)
        if (c == from) c = to;
    return text;
}

std::vector<std::string> Split(const std::string& text, char at) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, at)) parts.push_back(part);
    // getline gives no last part after a closing separator, so "A-B-" would yield two parts
    // instead of three. Empty text yields none.
    if (!text.empty() && text.back() == at) parts.push_back("");
    return parts;
}

bool Number(const std::string& text, int* out) {
    // Digits only, so signs and blanks are refused, and at most six of them, which keeps stoi from
    // overflowing. On refusal *out is left as it was.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 6)
        return false;
    *out = std::stoi(text);
    return true;
}

// "Capt-Ann_Lee" or "Ann_Lee": the type code before the first hyphen.
void ReadDisplayName(const std::string& display, Member* m) {
    size_t hyphen = display.find('-');
    m->code = hyphen == std::string::npos ? "" : display.substr(0, hyphen);
    m->name = Underscored(hyphen == std::string::npos ? display : display.substr(hyphen + 1), '_', ' ');
}

bool ReadCrewWord(const std::string& word, Member* m) {
    std::vector<std::string> parts = Split(word, '-');
    // A member without a code still gives five parts, the first one empty: "-Bo-41-65-74". On
    // false the member may be half filled, so the caller must drop it.
    if (parts.size() != 5) return false;
    m->code = parts[0];
    m->name = Underscored(parts[1], '_', ' ');
    return Number(parts[2], &m->a) && Number(parts[3], &m->b) && Number(parts[4], &m->w);
}

// "MEMBER 41 65 74 100": values and the EVA value.
bool ReadMemberLine(const std::vector<std::string>& block, Member* m) {
    for (const std::string& line : block) {
        std::istringstream in(line);
        std::string key;
        int e;
        // The first MEMBER line decides. The fourth number is read merely to insist that it is
        // there; its value is not compared.
        if (in >> key && key == "MEMBER") return static_cast<bool>(in >> m->a >> m->b >> m->w >> e);
    }
    return false;
}

std::string ValueOf(const std::vector<std::string>& block, const std::string& key) {
    for (const std::string& line : block) {
        std::istringstream in(line);
        std::string k, v;
        // Takes a single word, so a value ends at its first blank. A key without a value is passed
        // over like a missing one, and both end in the empty text that TakeCensus treats as
        // unreadable.
        if (in >> k >> v && k == key) return v;
    }
    return "";
}

void ReadCrewLines(const std::vector<std::string>& lines, const std::string& where, Census* census) {
    for (const std::string& line : lines) {
        std::istringstream in(line);
        std::string key, word;
        if (!(in >> key) || key != "UMMUCREW") continue;
        in >> word;
        Member m;
        // A damaged crew word is recorded instead of skipped, so it shows up in the report beside
        // the member it made go missing.
        if (ReadCrewWord(word, &m))
            census->seen.push_back({m, where});
        else
            census->unreadable.push_back(where + ": " + line);
    }
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Member& m) { return out << CrewWord(m); }

std::string CrewWord(const Member& m) {
    return Underscored(m.code + "-" + m.name, ' ', '_') + "-" + std::to_string(m.a) + "-" +
           std::to_string(m.b) + "-" + std::to_string(m.w);
}

std::string FigureName(const Member& m) {
    return "UMmu_" + Underscored(m.code.empty() ? m.name : m.code + "-" + m.name, ' ', '_');
}

Census TakeCensus(host::World& world, const std::map<std::string, std::vector<std::string>>& moreLines) {
    Census census;
    std::vector<host::Vessel*> vessels = world.Vessels();
    for (host::Vessel* v : vessels) {
        // The crew of such a ship counts as gone already, which is what DeleteShip in the run
        // expects when the deletion is put off.
        if (v->pendingDelete) continue;  // deleted, gone at the end of the step
        std::vector<std::string> block = testsupport::Lines(world.StateBlock(v));
        // Extra lines are looked up by vessel name and read as if the vessel had saved them
        // itself. Lines for a ship that is not in the world are not read, so their crew counts as
        // lost.
        auto more = moreLines.find(v->name);
        if (more != moreLines.end()) block.insert(block.end(), more->second.begin(), more->second.end());
        if (v->className != "UMmu") {
            ReadCrewLines(block, "aboard " + v->name, &census);
            continue;
        }
        Member m;
        bool transfer = v->name.rfind("UMmuT", 0) == 0;
        std::string where = (transfer ? "transfer " : "figure ") + v->name;
        if (transfer) {
            // The vessel name of a transfer tells the receiver, not the member, so the member's
            // name comes from the NAME entry in its state.
            std::string name = ValueOf(block, "NAME");
            ReadDisplayName(name, &m);
            if (name.empty() || !ReadMemberLine(block, &m)) {
                census.unreadable.push_back(where);
                continue;
            }
        } else if (v->name.rfind("UMmu_", 0) != 0 || !ReadMemberLine(block, &m)) {
            census.unreadable.push_back(where);
            continue;
        } else {
            // Cuts off "UMmu_", so "UMmu_Capt-Ann_Lee" gives the code "Capt" and the name "Ann
            // Lee".
            ReadDisplayName(v->name.substr(5), &m);
        }
        census.seen.push_back({m, where});
    }
    return census;
}

// Returns empty text when each expected member was seen exactly once and unchanged, nobody else
// was seen and nothing was unreadable.
std::string CheckCensus(const Census& census, const std::map<std::string, Member>& expected) {
    std::ostringstream out;
    std::map<std::string, std::vector<const Sighting*>> byName;
    for (const Sighting& s : census.seen) byName[s.member.name].push_back(&s);
    for (const auto& [name, member] : expected) {
        auto it = byName.find(name);
        if (it == byName.end()) {
            out << "lost: " << member << "\n";
            continue;
        }
        if (it->second.size() > 1) {
            out << "duplicated: " << member << " at";
            for (const Sighting* s : it->second) out << " [" << s->where << "]";
            out << "\n";
        }
        // Runs for duplicates as well, so a second copy with other values is reported both as
        // duplicated and as changed.
        for (const Sighting* s : it->second)
            if (s->member != member)
                out << "changed: " << member << " is " << s->member << " " << s->where << "\n";
    }
    // Catches members who should be gone, such as one who went down with a deleted ship and then
    // turns up again.
    for (const auto& [name, sightings] : byName)
        if (expected.count(name) == 0)
            for (const Sighting* s : sightings) out << "unknown: " << s->member << " " << s->where << "\n";
    for (const std::string& u : census.unreadable) out << "unreadable: " << u << "\n";
    return out.str();
}

}  // namespace conservation
