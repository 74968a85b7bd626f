/*
 * Copies, compares and cleans C strings in place, with no allocation and no state between calls.
 * Letters and digits are tested by their ASCII ranges, so the C locale has no effect.
 */
#include "crew_text.h"

#include <cstring>

namespace crewtext {

namespace {
// Names are compared the way the host compares them, on ASCII letters only.
int FoldAscii(char c) {
    // A byte above 127 becomes a positive number here and so falls outside the letter range.
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? u + ('a' - 'A') : u;
}
}  // namespace

void CopyCut(char* dst, size_t dstSize, const char* src, size_t max) {
    if (dstSize == 0) return;
    // One byte is held back for the terminator: with dstSize 40 and max 60, 39 characters are
    // copied.
    if (max > dstSize - 1) max = dstSize - 1;
    size_t n = 0;
    if (src != nullptr) {
        while (n < max && src[n] != '\0') {
            dst[n] = src[n];
            ++n;
        }
    }
    dst[n] = '\0';
}

bool SameIgnoringCase(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return false;
    for (;; ++a, ++b) {
        int ca = FoldAscii(*a);
        int cb = FoldAscii(*b);
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
}

bool StartsWith(const char* text, const char* prefix) {
    return text != nullptr && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

size_t LengthUpTo(const char* text, size_t max) {
    // With max 53 and a text of 60 characters the count stops at 54; nothing beyond text[max] is
    // read.
    size_t n = 0;
    while (n <= max && text[n] != '\0') ++n;
    return n;
}

void SanitizeName(char* text) {
    if (text == nullptr) return;
    for (char* p = text; *p != '\0'; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        bool keep = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!keep) *p = ' ';
    }
}

}  // namespace crewtext
