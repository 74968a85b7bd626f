// The host's standard vessel lines as ParseScenarioLineEx reads them.
#include "standard_lines.h"

#include <cmath>
#include <cstdlib>

#include "bounds.h"
#include "text.h"
#include "value_text.h"

namespace host {

namespace {

using text::Number;
using text::Numbers;
using text::Same;
using text::Words;

// At most 9 characters, so the value fits a 32-bit int: 999999999 is below 2147483647. The empty
// word is refused first, since strtol would stop at its end and pass it as 0. A minus sign is
// accepted, so callers that need an index test for negatives themselves.
bool Integer(const std::string& word, int* out) {
    if (word.empty() || word.size() > 9) return false;
    char* end = nullptr;
    long v = std::strtol(word.c_str(), &end, 10);
    if (end != word.c_str() + word.size()) return false;
    *out = static_cast<int>(v);
    return true;
}

// "i:value" pairs.
bool IndexedValues(const std::vector<std::string>& words, std::vector<std::pair<int, double>>* out) {
    // Starts after the key. A line with the key alone succeeds and adds nothing.
    for (size_t i = 1; i < words.size(); ++i) {
        size_t colon = words[i].find(':');
        int index;
        double value;
        if (colon == std::string::npos || !Integer(words[i].substr(0, colon), &index) || index < 0 ||
            !Number(words[i].substr(colon + 1), &value))
            return false;
        // Pairs are added as they are read, so those before a bad one stay in *out. An index given
        // twice is kept twice, in the line's order.
        out->push_back({index, value});
    }
    return true;
}

// "i:j,Name" links.
bool Links(const std::vector<std::string>& words, std::vector<ParsedStatus::Link>* out) {
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& w = words[i];
        // Both are the first of their kind, and the colon must come first. "0:1,Station" gives own
        // 0, other 1 and the name "Station"; in "0:1,A,B" the name is "A,B". An empty name is
        // refused.
        size_t colon = w.find(':'), comma = w.find(',');
        ParsedStatus::Link link;
        if (colon == std::string::npos || comma == std::string::npos || comma < colon ||
            !Integer(w.substr(0, colon), &link.own) ||
            !Integer(w.substr(colon + 1, comma - colon - 1), &link.other) || link.own < 0 || link.other < 0 ||
            comma + 1 >= w.size())
            return false;
        link.name = w.substr(comma + 1);
        out->push_back(link);
    }
    return true;
}

// What is wrong with a line whose numbers did not read: a number too large
// for a double is said to be out of range (with the range, when there is
// one), anything else is the usual complaint.
std::string OutOfRange(const std::vector<std::string>& words, size_t first, const std::string& key,
                       const std::string& range, const std::string& otherwise) {
    std::string big = text::OutOfRangeWord(words, first);
    if (big.empty()) return otherwise;
    return key + " value " + text::Shown(big) + " is out of range" + range;
}

// The values of "i:value" pairs, for OutOfRange.
std::vector<std::string> PairValues(const std::vector<std::string>& words) {
    // The key stays at index 0, so the values start at 1 as they do in the line itself. Cutting
    // off the index matters: "0:1e400" isn't written like a number because of its colon, while
    // "1e400" is found to be out of range.
    std::vector<std::string> values{words[0]};
    for (size_t i = 1; i < words.size(); ++i) {
        size_t colon = words[i].find(':');
        // A pair without a colon becomes an empty word, which is never out of range, so the usual
        // complaint is given.
        values.push_back(colon == std::string::npos ? std::string() : words[i].substr(colon + 1));
    }
    return values;
}

bool IsRotation(const MATRIX3& m) {
    // Its rows orthonormal: m·mᵀ is the identity.
    const VECTOR3 rows[3] = {_V(m.m11, m.m12, m.m13), _V(m.m21, m.m22, m.m23), _V(m.m31, m.m32, m.m33)};
    // The tolerance allows for rounding in written values. A row of length 1.0000004 has a square
    // about 8e-7 off 1 and passes; one of length 1.000001 is about 2e-6 off and fails.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (std::fabs(dotp(rows[i], rows[j]) - (i == j ? 1 : 0)) > 1e-6) return false;
    return true;
}

}  // namespace

// Reports through st alone. A flag such as hasPos is set only once the line's values have passed
// their checks, and a line with an unknown key changes nothing.
void ParseStandardLine(const char* line, ParsedStatus& st, int lineNumber) {
    if (line == nullptr) return;
    std::vector<std::string> w = Words(line);
    if (w.empty()) return;
    const std::string& key = w[0];
    std::string problem;
    // Room for the longest line, the nine numbers of RMAT.
    double d[9];
    if (Same(key, "STATUS")) {
        if (w.size() == 2 && Same(w[1], "Free")) {
            st.hasStatus = true;
            st.status = 0;
        } else if (w.size() == 2 && Same(w[1], "Landed")) {
            st.hasStatus = true;
            st.status = 1;
        } else {
            problem = "STATUS must be Free or Landed";
        }
    } else if (Same(key, "POS") && w.size() == 7) {
        // A place written as a sum: the double nearest to it, and what lies
        // below that double's resolution.
        const std::string range =
            "POS values lie from -" + fmt::Num(kMaxDistance) + " to " + fmt::Num(kMaxDistance);
        // The branch is entered only with six words after the key, so a failure here means that
        // one of them isn't a finite number. POS with any other count goes to the next branch,
        // which wants three.
        if (!Numbers(w, 1, d, 6)) {
            problem =
                OutOfRange(w, 1, key, ": " + range,
                           "POS needs three numbers, or six for a place and what lies below its resolution");
        } else if (!WithinBounds(_V(d[0], d[1], d[2]), kMaxDistance) ||
                   !WithinBounds(_V(d[3], d[4], d[5]), kMaxDistance) ||
                   !WithinBounds(_V(d[0] + d[3], d[1] + d[4], d[2] + d[5]), kMaxDistance)) {
            // The sum is checked as well as its parts: a place at the very limit with a low part
            // pointing outward passes the first two checks but lies beyond the bound.
            problem = range;
        } else {
            st.hasPos = true;
            st.pos = _V(d[0], d[1], d[2]);
            st.posLow = _V(d[3], d[4], d[5]);
        }
    } else if (Same(key, "POS") || Same(key, "VEL") || Same(key, "AVEL")) {
        double bound = Same(key, "POS") ? kMaxDistance : Same(key, "VEL") ? kMaxSpeed : kMaxTurnRate;
        const std::string range = key + " values lie from -" + fmt::Num(bound) + " to " + fmt::Num(bound);
        if (!Numbers(w, 1, d, 3)) {
            problem = OutOfRange(w, 1, key, ": " + range, key + " needs three numbers");
        } else if (!WithinBounds(_V(d[0], d[1], d[2]), bound)) {
            problem = range;
        } else if (Same(key, "POS")) {
            st.hasPos = true;
            st.pos = _V(d[0], d[1], d[2]);
            // Cleared so that a low part from an earlier six-number POS isn't added to this place.
            st.posLow = _V(0, 0, 0);
        } else if (Same(key, "VEL")) {
            st.hasVel = true;
            st.vel = _V(d[0], d[1], d[2]);
        } else {
            st.hasAngVel = true;
            st.angVel = _V(d[0], d[1], d[2]);
        }
    } else if (Same(key, "RMAT")) {
        MATRIX3 m;
        // The matrix is built inside the next condition, after the nine numbers have read and
        // before IsRotation looks at it, so d is never used half filled.
        if (!Numbers(w, 1, d, 9)) {
            problem =
                OutOfRange(w, 1, key, ": a rotation's values lie from -1 to 1", "RMAT needs nine numbers");
        } else if (m = _M(d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8]), !IsRotation(m)) {
            problem = "RMAT is not a rotation";
        } else {
            st.hasRot = true;
            st.rot = m;
        }
    } else if (Same(key, "PRPMASS")) {
        // Appends straight to st, so several PRPMASS lines add up, and pairs ahead of a bad one
        // remain beside the error.
        if (!IndexedValues(w, &st.propellant))
            problem = OutOfRange(PairValues(w), 1, key, "", "PRPMASS needs index:mass pairs");
    } else if (Same(key, "THLEVEL")) {
        if (!IndexedValues(w, &st.levels))
            problem = OutOfRange(PairValues(w), 1, key, "", "THLEVEL needs index:level pairs");
    } else if (Same(key, "DOCKINFO")) {
        if (!Links(w, &st.docks)) problem = "DOCKINFO needs port:port,Name entries";
    } else if (Same(key, "ATTACHED")) {
        // Read into a list of its own, so that st.parent changes only when the line holds exactly
        // one good entry.
        std::vector<ParsedStatus::Link> links;
        if (!Links(w, &links) || links.size() != 1) {
            problem = "ATTACHED needs one point:point,Name entry";
        } else {
            st.hasParent = true;
            st.parent = links[0];
        }
    }
    // The first problem wins, with its line number. Later lines are still read and stored, so a
    // caller must look at st.error before relying on the rest.
    if (!problem.empty() && st.error.empty()) {
        st.error = problem;
        st.errorLine = lineNumber;
    }
}

}  // namespace host
