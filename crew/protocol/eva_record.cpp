/*
 * Converts an EvaRecord to and from its fixed byte form, and writes, reads and compares that form
 * in a file. Both directions use the same offsets and paired helpers for numbers and texts, so a
 * change to one needs the same change in the other. Encoding stores numbers as given: whoever
 * fills a record must first pass its values through RecordValueA, RecordValueB and RecordEvaValue.
 * Each file function opens and closes its file within the call.
 */
#include "eva_record.h"

#include <cstdint>
#include <cstring>

#include "hostfile.h"

namespace {

struct RecordRange {
    int min, max, fallback;
};
const RecordRange RECORD_VALUEA = {0, 120, 41};
const RecordRange RECORD_VALUEB = {0, 140, 60};
const RecordRange RECORD_EVAVALUE = {0, 4000, 100};

// Replaces instead of clamping: a valueA of 130 becomes 41, not 120, while 0 and 120 themselves
// are kept.
int InRangeOr(int value, const RecordRange& range) {
    return (value < range.min || value > range.max) ? range.fallback : value;
}

void PutInt(unsigned char* at, int value) {
    // Shifting the unsigned form is well defined for negative values too. 300 is stored as the
    // bytes 44, 1, 0, 0.
    uint32_t u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(u >> (8 * i));
}

int GetInt(const unsigned char* at) {
    uint32_t u = 0;
    // Widened to unsigned before the shift, or a top byte of 128 or more would be shifted into an
    // int's sign bit.
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(at[i]) << (8 * i);
    int32_t value;
    std::memcpy(&value, &u, sizeof value);  // two's complement on every platform we run on
    return value;
}

void PutText(unsigned char* at, const char* text) {
    // Clearing the whole field supplies the terminator and gives equal texts equal bytes, which
    // the memcmp in EvaRecordReadsBack relies on.
    std::memset(at, 0, EVA_RECORD_TEXT_SIZE);
    for (size_t i = 0; i < EVA_RECORD_TEXT_MAX && text[i] != '\0'; ++i)
        at[i] = static_cast<unsigned char>(text[i]);
}

// True when the field held its terminator.
bool GetText(const unsigned char* at, char* text) {
    size_t n = 0;
    while (n < EVA_RECORD_TEXT_SIZE && at[n] != 0) ++n;
    bool terminated = n < EVA_RECORD_TEXT_SIZE;
    // When all 40 bytes are used, the first 39 are kept and the last gives way to the terminator.
    if (!terminated) n = EVA_RECORD_TEXT_SIZE - 1;
    std::memcpy(text, at, n);
    std::memset(text + n, 0, EVA_RECORD_TEXT_SIZE - n);
    return terminated;
}

}  // namespace

int RecordValueA(int valueA) { return InRangeOr(valueA, RECORD_VALUEA); }
int RecordValueB(int valueB) { return InRangeOr(valueB, RECORD_VALUEB); }
int RecordEvaValue(int evaValue) { return InRangeOr(evaValue, RECORD_EVAVALUE); }

void EncodeEvaRecord(const EvaRecord& record, unsigned char bytes[EVA_RECORD_SIZE]) {
    PutText(bytes + EVA_RECORD_NAME_AT, record.name);
    PutText(bytes + EVA_RECORD_MESH_AT, record.mesh);
    PutInt(bytes + EVA_RECORD_VALUEA_AT, record.valueA);
    PutInt(bytes + EVA_RECORD_VALUEB_AT, record.valueB);
    PutInt(bytes + EVA_RECORD_EVAVALUE_AT, record.evaValue);
    PutInt(bytes + EVA_RECORD_WEIGHT_AT, record.weight);
    PutInt(bytes + EVA_RECORD_RESERVED_AT, record.reserved);
    PutInt(bytes + EVA_RECORD_EJECTED_AT, record.ejected);
}

bool DecodeEvaRecord(const unsigned char bytes[EVA_RECORD_SIZE], EvaRecord& record) {
    // Both results are stored before they are combined, so the mesh is decoded even when the name
    // had no terminator.
    bool nameOk = GetText(bytes + EVA_RECORD_NAME_AT, record.name);
    bool meshOk = GetText(bytes + EVA_RECORD_MESH_AT, record.mesh);
    record.valueA = GetInt(bytes + EVA_RECORD_VALUEA_AT);
    record.valueB = GetInt(bytes + EVA_RECORD_VALUEB_AT);
    record.evaValue = GetInt(bytes + EVA_RECORD_EVAVALUE_AT);
    record.weight = GetInt(bytes + EVA_RECORD_WEIGHT_AT);
    record.reserved = GetInt(bytes + EVA_RECORD_RESERVED_AT);
    record.ejected = GetInt(bytes + EVA_RECORD_EJECTED_AT);
    return nameOk && meshOk;
}

bool WriteEvaRecord(const char* path, const EvaRecord& record) {
    unsigned char bytes[EVA_RECORD_SIZE];
    EncodeEvaRecord(record, bytes);
    return hostfile::Save(path, bytes, sizeof bytes, nullptr) == 0;
}

bool ReadEvaRecord(const char* path, EvaRecord& record, bool* wellFormed) {
    hostfile::File* file = hostfile::Open(path, "rb");
    if (file == nullptr) return false;
    unsigned char bytes[EVA_RECORD_SIZE];
    size_t got = hostfile::Read(file, bytes, sizeof bytes);
    hostfile::Close(file);
    if (got != sizeof bytes) return false;
    // An unterminated text still makes the read succeed; only wellFormed reports it.
    bool ok = DecodeEvaRecord(bytes, record);
    if (wellFormed != nullptr) *wellFormed = ok;
    return true;
}

bool EvaRecordReadsBack(const char* path, const EvaRecord& record) {
    unsigned char expected[EVA_RECORD_SIZE];
    // Encoded just as WriteEvaRecord does it, so a text that was cut on writing still compares
    // equal.
    EncodeEvaRecord(record, expected);
    hostfile::File* file = hostfile::Open(path, "rb");
    if (file == nullptr) return false;
    // One byte more than a record, so that a longer file shows.
    unsigned char bytes[EVA_RECORD_SIZE + 1];
    size_t got = hostfile::Read(file, bytes, sizeof bytes);
    hostfile::Close(file);
    return got == EVA_RECORD_SIZE && std::memcmp(bytes, expected, EVA_RECORD_SIZE) == 0;
}
