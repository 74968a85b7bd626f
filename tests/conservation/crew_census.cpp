/*
 * Turns the saved text of a world's vessels into a list of sightings and compares that list with
 * the members that should exist. TakeCensus splits each vessel's block into lines and sends it
 * down one of three paths (crew lines, transfer vessel, figure), each ending in a Member with a
 * place or in an unreadable entry. CheckCensus then pairs sightings with expected members one to
 * one, and whatever stays unpaired on either side becomes a line of the report. No state is kept
 * between calls.
 */
#include "crew_census.h"

#include <algorithm>
#include <sstream>

#include "text_lines.h"

namespace conservation {

namespace {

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
    // getline yields no empty last part, so "Eng-Bo-38-50-" would give four parts; this adds the
    // fifth.
    if (!text.empty() && text.back() == at) parts.push_back("");
    return parts;
}

// Takes plain digits only, so a sign or an empty part fails. Six digits at most keep std::stoi
// within int. Leading zeros pass: "041" gives 41.
bool Number(const std::string& text, int* out) {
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
    // A missing code still leaves five parts: "-Bo-41-65-74" starts with an empty one. A hyphen
    // inside the name makes six, and the word is refused.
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
        // The fourth value is read only to require that it is there; it is not kept. The first
        // MEMBER line decides, even when it is incomplete.
        if (in >> key && key == "MEMBER") return static_cast<bool>(in >> m->a >> m->b >> m->w >> e);
    }
    return false;
}

std::string ValueOf(const std::vector<std::string>& block, const std::string& key) {
    for (const std::string& line : block) {
        std::istringstream in(line);
        std::string k, v;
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
        // A line without a word leaves it empty, which splits into no parts and so ends up as
        // unreadable.
        Member m;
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
        // Counting it would show a figure that has just boarded twice, once aboard and once
        // outside.
        if (v->pendingDelete) continue;  // deleted, gone at the end of the step
        std::vector<std::string> block = testsupport::Lines(world.StateBlock(v));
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
            // A transfer vessel's own name does not tell who is in it, so the member's name comes
            // from the block's NAME line.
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
            ReadDisplayName(v->name.substr(5), &m);
        }
        census.seen.push_back({m, where});
    }
    return census;
}

// The trailing digits of the seen name are taken as the number, one to three of them. For a
// 25-character name seen with "1" at its end, digits is 1 and the first 24 characters must agree;
// "Ann Lee1" is compared with the whole of "Ann Lee".
bool SameOrNumberedName(const std::string& seen, const std::string& expected) {
    if (seen == expected) return true;
    const size_t nameMax = 25;
    size_t body = seen.find_last_not_of("0123456789");
    body = body == std::string::npos ? 0 : body + 1;
    const size_t digits = seen.size() - body;
    if (digits == 0 || digits > 3) return false;
    return seen.substr(0, body) == expected.substr(0, std::min(expected.size(), nameMax - digits));
}

std::string CheckCensus(const Census& census, const std::vector<Member>& expected,
                        std::vector<int>* matched) {
    std::ostringstream out;
    const std::vector<Sighting>& seen = census.seen;
    std::vector<int> match(seen.size(), -1);
    std::vector<bool> taken(expected.size(), false);
    // Members under their own names first, then those that came back numbered.
    for (bool numbered : {false, true})
        for (size_t i = 0; i < seen.size(); ++i) {
            // The exact pass has to come first. With "Bo" and "Bo1" both expected with equal code
            // and values, a sighting of "Bo1" could otherwise take "Bo", leaving the real "Bo"
            // with no partner.
            if (match[i] >= 0) continue;
            const Member& s = seen[i].member;
            for (size_t e = 0; e < expected.size(); ++e) {
                const Member& m = expected[e];
                if (taken[e] || s.code != m.code || s.a != m.a || s.b != m.b || s.w != m.w) continue;
                if (numbered ? !SameOrNumberedName(s.name, m.name) : s.name != m.name) continue;
                match[i] = static_cast<int>(e);
                taken[e] = true;
                break;
            }
        }
    for (size_t i = 0; i < seen.size(); ++i) {
        if (match[i] >= 0) continue;
        const Member& s = seen[i].member;
        // Another member's copy, a member with other values, or nobody's.
        std::string what = "unknown: ";
        for (size_t e = 0; e < expected.size(); ++e) {
            const Member& m = expected[e];
            if (s.code != m.code || !SameOrNumberedName(s.name, m.name)) continue;
            bool sameValues = s.a == m.a && s.b == m.b && s.w == m.w;
            what = sameValues ? "duplicated: " : "changed: " + CrewWord(m) + " is ";
            // Stops at a member nobody has matched, as that is the likeliest origin of the changed
            // values. Otherwise the search goes on, and the last candidate gives the wording.
            if (!sameValues && !taken[e]) break;
        }
        out << what << s << " " << seen[i].where << "\n";
    }
    // A member seen with changed values was never taken, so it is reported here as lost as well.
    for (size_t e = 0; e < expected.size(); ++e)
        if (!taken[e]) out << "lost: " << expected[e] << "\n";
    for (const std::string& u : census.unreadable) out << "unreadable: " << u << "\n";
    if (matched != nullptr) *matched = match;
    return out.str();
}

}  // namespace conservation
