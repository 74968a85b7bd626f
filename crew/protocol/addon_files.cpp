/*
 * Turns text from the crew add-on's files into values, with no file access of its own.
 * ParseIdentityName splits a file name at its first two dashes and the next dot; ParseAddonVersion
 * copies the first line into a bounded, terminated buffer for LeadingDecimal.
 */
#include "addon_files.h"

#include <cstdio>
#include <cstring>

#include "crew_text.h"

namespace {

const size_t IDENTITY_MESH_PART_MAX = 18;
const size_t IDENTITY_FUNCTION_MAX = 24;
const size_t IDENTITY_CODE_MIN = 2, IDENTITY_CODE_MAX = 4;

// The leading decimal number of a text ([blanks][sign]digits[.digits]); 0
// when the text does not start with one.
float LeadingDecimal(const char* text) {
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    double sign = 1.0;
    if (*p == '+' || *p == '-') {
        if (*p == '-') sign = -1.0;
        ++p;
    }
    double value = 0.0;
    bool digits = false;
    while (*p >= '0' && *p <= '9') {
        value = value * 10.0 + (*p - '0');
        digits = true;
        ++p;
    }
    // For 2.05 the value starts at 2, then gains 0 * 0.1 and 5 * 0.01. Digits on one side are
    // enough: .5 gives 0.5, but a lone point gives 0.
    if (*p == '.') {
        ++p;
        double scale = 0.1;
        while (*p >= '0' && *p <= '9') {
            value += (*p - '0') * scale;
            scale *= 0.1;
            digits = true;
            ++p;
        }
    }
    return digits ? static_cast<float>(sign * value) : 0.0f;
}

}  // namespace

bool ParseIdentityName(const char* fileName, CrewTypeEntry& row) {
    const char* dash1 = std::strchr(fileName, '-');
    if (dash1 == nullptr) return false;
    size_t meshLen = static_cast<size_t>(dash1 - fileName);
    // With "ummu/" in front and the terminator, 18 characters take 24 of the 25 bytes of mesh.
    if (meshLen > IDENTITY_MESH_PART_MAX) return false;
    const char* dash2 = std::strchr(dash1 + 1, '-');
    if (dash2 == nullptr) return false;
    const char* dot = std::strchr(dash2 + 1, '.');
    if (dot == nullptr) return false;
    size_t codeLen = static_cast<size_t>(dot - (dash2 + 1));
    if (codeLen < IDENTITY_CODE_MIN || codeLen > IDENTITY_CODE_MAX) return false;

    char meshPart[IDENTITY_MESH_PART_MAX + 1];
    crewtext::CopyCut(meshPart, sizeof(meshPart), fileName, meshLen);
    CrewTypeEntry parsed{};
    std::snprintf(parsed.mesh, sizeof(parsed.mesh), "ummu/%s", meshPart);
    // A long function text is cut, while a long mesh part or code refuses the whole name.
    // ummuMedic-doctor-Med.cfg gives ummu/ummuMedic, doctor and Med.
    size_t functionLen = static_cast<size_t>(dash2 - (dash1 + 1));
    crewtext::CopyCut(parsed.function, sizeof(parsed.function), dash1 + 1,
                      functionLen < IDENTITY_FUNCTION_MAX ? functionLen : IDENTITY_FUNCTION_MAX);
    crewtext::CopyCut(parsed.code, sizeof(parsed.code), dash2 + 1, codeLen);
    row = parsed;
    return true;
}

float ParseAddonVersion(const char* text, size_t size) {
    char line[ADDON_VERSION_LINE_MAX + 1];
    size_t n = 0;
    // The size is tested before text[n] is read, since the text may have no terminator.
    while (n < size && n < static_cast<size_t>(ADDON_VERSION_LINE_MAX) && text[n] != '\n' &&
           text[n] != '\0') {
        line[n] = text[n];
        ++n;
    }
    line[n] = '\0';
    return LeadingDecimal(line);
}
