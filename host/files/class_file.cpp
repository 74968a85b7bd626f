/*
 * Turns the text of a vessel class file into a VesselClass, one line at a time. The text is first
 * cut into lines, then a single loop strips comments and sends each line either to the open list
 * block or to the key it names. What the reader does not know becomes a note and reading goes on,
 * while a malformed value ends the loop at once with one message. Results go straight into the
 * caller's object, so after a failure it keeps whatever was read before the bad line.
 */
#include "class_file.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "text.h"

namespace host {

namespace {

const size_t kLineMax = 1023;  // bytes of a line the file layer hands out

// Shown to the user when a key is unknown, so it has to stay in step with the key branches in
// ParseClassFile.
const char* const kKeys = "ClassName, Module, Size, Mass (or EmptyMass), Inertia and TouchdownPoints";

// The file's lines as hostfile::ReadLine gives them, each cut at a zero byte.
std::vector<std::string> FileLines(const std::string& text) {
    std::vector<std::string> lines;
    // A Windows editor's byte-order mark is no part of the first line.
    size_t at = text.size() - text::WithoutByteOrderMark(text).size();
    // A last line without a newline still counts, and a final newline adds no empty line after it.
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        // The rest of an overlong line is dropped, not carried into a next line, so the line
        // numbers in messages still match the file.
        std::string line = text.substr(at, std::min(end - at, kLineMax));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line.substr(0, line.find('\0')));
        at = end + 1;
    }
    return lines;
}

}  // namespace

bool SafeFileName(const std::string& s) {
    // Refusing a leading dot rules out "." and ".."; the loop below lets no slash, backslash or
    // colon through. An empty name fails too, so "Module =" with no value is an error, and a class
    // without a module must leave the key out.
    if (s.empty() || s[0] == '.' || s.size() > 128) return false;
    for (char c : s) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.' && c != ' ')
            return false;
    }
    return true;
}

bool ParseClassFile(const std::string& file, const std::string& text, VesselClass* out, std::string* error) {
    VesselClass& cls = *out;
    int lineNo = 0;
    // Inside BEGIN_ATTACHMENT or BEGIN_DOCKLIST: the block's end word.
    const char* block = nullptr;
    std::string problem;
    for (std::string line : FileLines(text)) {
        // Counted before blank and comment lines are skipped, so messages give the line's place in
        // the file.
        ++lineNo;
        // A semicolon starts a comment anywhere, even inside a list block or an attachment's
        // identifier.
        size_t semi = line.find(';');
        if (semi != std::string::npos) line.erase(semi);
        line = text::Trim(line);
        if (line.empty()) continue;
        std::string where = file + ":" + std::to_string(lineNo) + ": ";
        if (block != nullptr) {
            if (text::Same(line, block)) {
                block = nullptr;
                continue;
            }
            // Attachment lines start with P (to a parent) or C (for a child)
            // and end with the identifier; dock lines are the nine numbers.
            bool attach = std::strcmp(block, "END_ATTACHMENT") == 0;
            char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
            std::string rest = attach ? line.substr(1) : line;
            const char* p = rest.c_str();
            double v[9];
            bool ok = !attach || kind == 'P' || kind == 'C';
            // strtod skips leading blanks and leaves end at the first character it did not use, so
            // p walks along the line. In "P 0 0 1 0 0 1 0 1 0 GRIP" nine steps leave p before
            // GRIP, which becomes the id. Infinity and NaN, which strtod accepts, are refused.
            for (int i = 0; ok && i < 9; ++i) {
                char* end = nullptr;
                v[i] = std::strtod(p, &end);
                ok = end != p && std::isfinite(v[i]);
                p = end;
            }
            if (!ok) {
                problem = where + (attach ? "bad attachment line" : "bad dock line");
                break;
            }
            VesselClass::Point point{kind == 'P', _V(v[0], v[1], v[2]), _V(v[3], v[4], v[5]),
                                     _V(v[6], v[7], v[8]), text::Trim(p)};
            (attach ? cls.points : cls.docks).push_back(point);
            continue;
        }
        // Tested before the search for '=', since these words stand alone and would otherwise end
        // up as notes. Blocks do not nest: a BEGIN line inside one fails as a bad list line.
        if (text::Same(line, "BEGIN_ATTACHMENT") || text::Same(line, "BEGIN_DOCKLIST")) {
            block = text::Same(line, "BEGIN_ATTACHMENT") ? "END_ATTACHMENT" : "END_DOCKLIST";
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            cls.notes.push_back(where + "not a 'Key = value' line, not read: " + text::Shown(line));
            continue;
        }
        std::string key = text::Lower(text::Trim(line.substr(0, eq)));
        std::string value = text::Trim(line.substr(eq + 1));
        if (key == "classname") {
            // The class is named by its file; the line is the simulator's.
        } else if (key == "inertia" || key == "touchdownpoints") {
            bool inertia = key == "inertia";
            double d[9];
            if (!text::Numbers(text::Words(value), 0, d, inertia ? 3 : 9)) {
                problem =
                    where + (inertia ? "Inertia needs three numbers" : "TouchdownPoints needs nine numbers");
                break;
            }
            if (inertia) {
                cls.hasInertia = true;
                cls.inertia = _V(d[0], d[1], d[2]);
                cls.inertiaLine = lineNo;
            } else {
                cls.hasTouchdown = true;
                // Three numbers to a point: k = 1 takes d[3], d[4] and d[5].
                for (int k = 0; k < 3; ++k) cls.touchdown[k] = _V(d[3 * k], d[3 * k + 1], d[3 * k + 2]);
            }
        } else if (key == "module") {
            if (!SafeFileName(value)) {
                problem = where + "bad module name '" + value + "'";
                break;
            }
            cls.module = value;
        } else if (key == "size" || key == "mass" || key == "emptymass") {
            double d;
            if (!text::Number(value, &d)) {
                problem = where + "bad number for " + key;
                break;
            } else if (key == "size") {
                cls.hasSize = true;
                cls.size = d;
            } else {
                // Both spellings fill the same field, so the later line wins.
                cls.hasMass = true;
                cls.mass = d;
                cls.massLine = lineNo;
            }
        } else {
            cls.notes.push_back(where + "unknown key '" + text::Shown(text::Trim(line.substr(0, eq))) +
                                "', not read; a class file reads " + kKeys);
        }
    }
    // A problem found inside a block leaves block set, so the missing end is reported only when
    // nothing else went wrong.
    if (problem.empty() && block != nullptr) problem = file + ": a block without " + block;
    if (!problem.empty()) {
        if (error) *error = problem;
        return false;
    }
    return true;
}

}  // namespace host
