// Scenario files in the simulator's block format, read from and written to
// text.
#include "scenario_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "bounds.h"
#include "text.h"
#include "value_text.h"

namespace host {

namespace {

using text::Numbers;
using text::Same;
using text::TrimView;
using text::Words;

// Digits only, since strtoull would also take a sign and wrap "-1" round to the largest value. The
// largest 64-bit value, 18446744073709551615, has 20 digits, so a longer word is refused even when
// it begins with zeros. On false *out keeps what it held.
bool Unsigned(const std::string& word, uint64_t* out) {
    if (word.empty() || word.size() > 20) return false;
    for (char c : word)
        if (c < '0' || c > '9') return false;
    // strtoull reports overflow through errno alone and doesn't clear it on success, so an old
    // ERANGE would refuse a good number. 20 digits can still overflow, as 99999999999999999999
    // does.
    errno = 0;
    unsigned long long v = std::strtoull(word.c_str(), nullptr, 10);
    if (errno == ERANGE) return false;
    *out = static_cast<uint64_t>(v);
    return true;
}

}  // namespace

// Fills out while it reads, so after a false return out holds what came before the bad line. A
// repeated Time, Seed, Ground, Gravity or focus replaces the earlier one, while the vessels of
// several BEGIN_SHIPS blocks add up.
bool ParseScenario(const std::string& file, const std::string& text, ScenarioFile* out, std::string* error) {
    // Views into the text: a scenario has many lines and most are only looked at.
    std::vector<std::string_view> lines;
    // A Windows editor's byte-order mark is no part of the first line.
    const std::string_view all = text::WithoutByteOrderMark(text);
    size_t start = 0;
    // The <= gives a text that ends in a newline one last empty line, and an empty text a single
    // empty line. "a\nb" has size 3: start goes 0, 2, 4 and yields "a" and "b".
    while (start <= all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        std::string_view line = all.substr(start, end - start);
        // Every line end a save writes is one newline; a carriage return
        // before it, or several, is the editor's, not the line's.
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    // Takes an index into lines, counted from 0, and prints it counted from 1. It returns false so
    // that a caller can set the error and leave in one statement.
    auto fail = [&](size_t index, const std::string& msg) {
        *error = file + ":" + std::to_string(index + 1) + ": " + msg;
        return false;
    };
    // Shared by the outer loop, until and the vessel loop. Each block reader leaves i on the
    // block's end line, and the outer loop's ++i then steps past it.
    size_t i = 0;
    // Hands the lines after from to each, up to endWord. A false from each stops the reading and
    // means that it has already set *error. from is a copy, because callers pass i itself and the
    // loop overwrites it; the copy lets a missing end be reported at the line that opened the
    // block.
    auto until = [&](std::string_view endWord, size_t from, auto&& each) -> bool {
        for (i = from + 1; i < lines.size(); ++i) {
            std::string_view t = TrimView(lines[i]);
            if (Same(t, endWord)) return true;
            if (!each(i, t)) return false;
        }
        return fail(from, "block without " + std::string(endWord));
    };
    auto skip = [](size_t, std::string_view) { return true; };
    for (i = 0; i < lines.size(); ++i) {
        std::string_view t = TrimView(lines[i]);
        if (t.empty() || t[0] == ';') continue;
        // Skipped here so that a description line that looks like a keyword isn't acted on. Its
        // text is gathered after this loop, once every block is known to close.
        if (Same(t, "BEGIN_DESC")) {
            if (!until("END_DESC", i, skip)) return false;
            continue;
        }
        if (Same(t, "BEGIN_ENVIRONMENT")) {
            bool ok = until("END_ENVIRONMENT", i, [&](size_t k, std::string_view line) {
                std::vector<std::string> ew = Words(std::string(line));
                double d[3];
                // Blank lines pass, and so do lines whose first word matches no key below, which
                // covers those starting with ';'.
                if (ew.empty()) return true;
                // A number too large for a double is one, but out of range.
                auto complaint = [&](const std::string& usual) {
                    std::string big = text::OutOfRangeWord(ew, 1);
                    return big.empty() ? usual : ew[0] + " value " + text::Shown(big) + " is out of range";
                };
                if (Same(ew[0], "Time")) {
                    // A negative time fails with the same message as a missing number. complaint
                    // differs from it only when a word such as "1e400" is too large for a double.
                    if (!Numbers(ew, 1, d, 1) || d[0] < 0) return fail(k, complaint("Time needs one number"));
                    out->hasTime = true;
                    out->time = d[0];
                } else if (Same(ew[0], "Seed")) {
                    if (ew.size() != 2 || !Unsigned(ew[1], &out->seed))
                        return fail(k, "Seed needs one whole number from 0 to 18446744073709551615");
                } else if (Same(ew[0], "Ground")) {
                    if (!Numbers(ew, 1, d, 1))
                        return fail(k, complaint("Ground needs one number, its height"));
                    // A vessel stands on it, so it lies where a vessel may be.
                    if (std::fabs(d[0]) > kMaxDistance)
                        return fail(k, "Ground lies from -" + fmt::Num(kMaxDistance) + " to " +
                                           fmt::Num(kMaxDistance));
                    out->ground.present = true;
                    out->ground.height = d[0];
                    // k counts from 0, the stored line from 1, as in the messages.
                    out->ground.line = static_cast<int>(k + 1);
                } else if (Same(ew[0], "Gravity")) {
                    if (!Numbers(ew, 1, d, 3)) return fail(k, complaint("Gravity needs three numbers"));
                    out->gravity = _V(d[0], d[1], d[2]);
                }
                return true;
            });
            if (!ok) return false;
            continue;
        }
        if (Same(t, "BEGIN_FOCUS")) {
            bool ok = until("END_FOCUS", i, [&](size_t, std::string_view line) {
                std::vector<std::string> fw = Words(std::string(line));
                // Only the word after Ship is taken; a Ship line without one leaves the focus as
                // it was.
                if (fw.size() >= 2 && Same(fw[0], "Ship")) out->focus = fw[1];
                return true;
            });
            if (!ok) return false;
            continue;
        }
        if (Same(t, "BEGIN_SHIPS")) {
            out->hasShips = true;
            size_t begin = i;
            // Points into out->ships, whose elements move when the vector grows. It stays valid
            // because a vessel is added only while open is null, so nothing is added between
            // setting it and clearing it.
            ShipBlock* open = nullptr;
            bool closed = false;
            for (i = begin + 1; i < lines.size(); ++i) {
                std::string_view s = TrimView(lines[i]);
                if (open == nullptr) {
                    if (s.empty() || s[0] == ';') continue;
                    if (Same(s, "END_SHIPS")) {
                        closed = true;
                        break;
                    }
                    // The first colon divides the line, so the class may hold more of them: "A :
                    // B:C" gives the name "A" and the class "B:C".
                    size_t colon = s.find(':');
                    if (colon == std::string_view::npos || TrimView(s.substr(colon + 1)).empty())
                        return fail(i, "vessel line without a class: '" + std::string(s) + "'");
                    std::string_view name = TrimView(s.substr(0, colon));
                    if (name.empty()) return fail(i, "vessel line without a name");
                    out->ships.push_back(ShipBlock{std::string(name),
                                                   std::string(TrimView(s.substr(colon + 1))),
                                                   static_cast<int>(i + 1),
                                                   {},
                                                   {}});
                    open = &out->ships.back();
                    continue;
                }
                // Same compares the whole line, so "END" doesn't match "END_SHIPS", which inside
                // an open vessel means that its own END is missing.
                if (Same(s, "END")) {
                    open = nullptr;
                    continue;
                }
                if (Same(s, "END_SHIPS")) return fail(i, "vessel block '" + open->name + "' has no END");
                // Blank lines are dropped, but a line starting with ';' is kept here, unlike
                // between vessels. s is a view into lines[i], so the distance between their starts
                // is the number of leading blanks to cut.
                if (s.empty()) continue;
                // From the first word to the end, trailing blanks included.
                open->lines.emplace_back(lines[i].substr(static_cast<size_t>(s.data() - lines[i].data())));
                // Grows together with open->lines, so equal indices in the two belong to the same
                // line.
                open->lineNumbers.push_back(static_cast<int>(i + 1));
            }
            // Reached with a vessel still open only when the text ran out. open->line counts from
            // 1 and fail adds 1 again, hence the subtraction.
            if (open != nullptr)
                return fail(static_cast<size_t>(open->line - 1),
                            "vessel block '" + open->name + "' has no END");
            if (!closed) return fail(begin, "BEGIN_SHIPS without END_SHIPS");
            continue;
        }
        // The first word: another block, whose end is its name's.
        std::string_view first = t.substr(0, std::find_if(t.begin(), t.end(), text::Blank) - t.begin());
        // "BEGIN_X" is skipped up to "END_X", so that the lines inside can't be taken for
        // top-level blocks.
        if (first.substr(0, 6) == "BEGIN_") {
            std::string endWord = "END_" + std::string(first.substr(6));
            if (!until(endWord, i, skip)) return false;
            continue;
        }
        // Anything else at the top level belongs to parts of the simulator
        // that this host does not have.
    }
    // The description is kept as written, for the next save.
    for (size_t k = 0; k < lines.size(); ++k) {
        if (!Same(TrimView(lines[k]), "BEGIN_DESC")) continue;
        for (size_t m = k + 1; m < lines.size() && !Same(TrimView(lines[m]), "END_DESC"); ++m)
            out->desc.append(lines[m]).append("\n");
        // Only the first description is kept.
        break;
    }
    return true;
}

std::string FormatScenario(const ScenarioFile& scn) {
    // Each line of desc ends in a newline, which puts END_DESC on a line of its own, as the parser
    // needs.
    std::string text = "BEGIN_DESC\n" + scn.desc + "END_DESC\n\n";
    text += "BEGIN_ENVIRONMENT\n";
    if (scn.hasTime) text += "  Time " + fmt::Num(scn.time) + "\n";
    text += "  Seed " + std::to_string(scn.seed) + "\n";
    const VECTOR3& g = scn.gravity;
    // Zero gravity is left out because a fresh ScenarioFile already holds zero.
    if (g.x != 0 || g.y != 0 || g.z != 0)
        text += "  Gravity " + fmt::Num(g.x) + " " + fmt::Num(g.y) + " " + fmt::Num(g.z) + "\n";
    if (scn.ground.present) text += "  Ground " + fmt::Num(scn.ground.height) + "\n";
    text += "END_ENVIRONMENT\n\n";
    if (!scn.focus.empty()) text += "BEGIN_FOCUS\n  Ship " + scn.focus + "\nEND_FOCUS\n\n";
    // Written even without vessels, and read back as hasShips.
    text += "BEGIN_SHIPS\n";
    for (const ShipBlock& ship : scn.ships) {
        text += ship.name + ":" + ship.cls + "\n";
        // The two blanks are only for looks: the parser cuts leading blanks, so they don't pile up
        // over repeated saves.
        for (const std::string& line : ship.lines) text += "  " + line + "\n";
        text += "END\n";
    }
    text += "END_SHIPS\n";
    return text;
}

}  // namespace host
