/*
 * Translates between key names and scan codes in both directions from the same two tables. Parse
 * splits its text at each plus sign, looks up all parts but the last as modifiers and the last as
 * the key; Name walks the tables the other way. A key without a name is written as # and its
 * number, which ScanCode reads back.
 */
#include "key_names.h"

#include <algorithm>
#include <map>

#include "text.h"

namespace host {
namespace keys {

namespace {

const std::map<std::string, DWORD>& KeyCodes() {
    static const std::map<std::string, DWORD> codes = [] {
        std::map<std::string, DWORD> m;
        const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
        const DWORD starts[] = {16, 30, 44};
        // Codes run on along a row, so the place in the string gives the code: W is 16 + 1 = 17, S
        // is 30 + 1 = 31.
        for (int r = 0; r < 3; ++r)
            for (int i = 0; rows[r][i] != '\0'; ++i) m[std::string(1, rows[r][i])] = starts[r] + i;
        // The digit 1 has code 2 and 9 has code 10; 0 follows the 9 with 11, so it is set apart.
        for (int d = 1; d <= 9; ++d) m[std::to_string(d)] = static_cast<DWORD>(d + 1);
        m["0"] = 11;
        const DWORD pad[10] = {82, 79, 80, 81, 75, 76, 77, 71, 72, 73};
        for (int d = 0; d <= 9; ++d) m["NUM" + std::to_string(d)] = pad[d];
        return m;
    }();
    return codes;
}

// In the order a key's name lists them.
const std::pair<const char*, DWORD> kModifiers[] = {{"LSHIFT", 42}, {"RSHIFT", 54}, {"LCTRL", 29},
                                                    {"RCTRL", 157}, {"LALT", 56},   {"RALT", 184}};

const char* const kKeyList = "A-Z, 0-9, NUM0-NUM9 or a scan code #1-#255";
const char* const kModifierList = "LSHIFT RSHIFT LCTRL RCTRL LALT RALT";

// At most three digits are taken, so the sum stays at 999 or less and cannot overflow; #0 and #256
// then fail the range check, while #007 is read as 7.
bool ScanCode(const std::string& digits, DWORD* out) {
    if (digits.empty() || digits.size() > 3) return false;
    DWORD code = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        code = code * 10 + static_cast<DWORD>(c - '0');
    }
    *out = code;
    return code >= 1 && code <= 255;
}

}  // namespace

bool Parse(const std::string& keys, DWORD* key, std::vector<DWORD>* held, std::string* error) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t plus = keys.find('+', start);
        parts.push_back(keys.substr(start, plus == std::string::npos ? std::string::npos : plus - start));
        // The part after the last plus is always pushed, even when empty, so parts.back() below is
        // valid and "LCTRL+" fails as an unknown key.
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        std::string mod = text::Upper(parts[i]);
        const std::pair<const char*, DWORD>* found = nullptr;
        for (const auto& m : kModifiers)
            if (mod == m.first) found = &m;
        if (found == nullptr) {
            *error =
                "unknown modifier '" + text::Shown(parts[i]) + "': a modifier is one of " + kModifierList;
            return false;
        }
        // held is not cleared here, so codes already in it count as given; pass it empty.
        if (std::find(held->begin(), held->end(), found->second) != held->end()) {
            *error = "the modifier " + mod + " is given twice";
            return false;
        }
        held->push_back(found->second);
    }
    std::string k = text::Upper(parts.back());
    if (!k.empty() && k[0] == '#') {
        if (!ScanCode(k.substr(1), key)) {
            *error = "bad scan code '" + text::Shown(parts.back()) + "': a scan code is #1 to #255";
            return false;
        }
        return true;
    }
    auto it = KeyCodes().find(k);
    if (it == KeyCodes().end()) {
        *error = "unknown key '" + text::Shown(parts.back()) + "': a key is one of " + kKeyList +
                 ", after any modifiers (" + kModifierList + ") joined by +";
        return false;
    }
    *key = it->second;
    return true;
}

// A null kstate means no modifiers. Otherwise it is indexed by scan code up to 184, and bit 0x80
// marks a key as down. The key itself is left out of the modifiers: 30 with 29 down gives
// "LCTRL+A", and 42 alone gives "#42".
std::string Name(DWORD key, const char* kstate) {
    std::string out;
    for (const auto& m : kModifiers)
        if (kstate != nullptr && m.second != key && (kstate[m.second] & 0x80) != 0)
            out += std::string(m.first) + "+";
    for (const auto& k : KeyCodes())
        if (k.second == key) return out + k.first;
    return out + "#" + std::to_string(key);
}

}  // namespace keys
}  // namespace host
