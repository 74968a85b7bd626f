// Bounded text handling: every text the crew code copies comes from a caller,
// a scenario, a file name or another ship and may be of any length.
#ifndef CREW_CREWTEXT_H
#define CREW_CREWTEXT_H

#include <cstddef>

namespace crewtext {
// Copies at most max characters of src (null counts as empty) into dst of
// dstSize bytes; dst is always terminated.
void CopyCut(char* dst, size_t dstSize, const char* src, size_t max);
// ASCII case-insensitive equality.
bool SameIgnoringCase(const char* a, const char* b);
// Length of text, or max + 1 when it is longer than max.
size_t LengthUpTo(const char* text, size_t max);
// True when text (null counts as no text) begins with prefix; case counts.
bool StartsWith(const char* text, const char* prefix);
// A member's name in place: every byte that is not an ASCII letter or digit
// becomes a space; the length stays.
void SanitizeName(char* text);
}  // namespace crewtext

#endif
