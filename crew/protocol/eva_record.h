// The member's record that the crew add-on's vessels and receiving ships read:
// 104 bytes, little-endian, at fixed offsets. It is always converted field by
// field, never copied as a whole struct, so that the file reads the same on
// every compiler and platform.
#ifndef CREW_EVARECORD_H
#define CREW_EVARECORD_H

#include <cstddef>

const size_t EVA_RECORD_SIZE = 104;      // bytes
const size_t EVA_RECORD_TEXT_SIZE = 40;  // bytes of each text field, terminator included
const size_t EVA_RECORD_TEXT_MAX = 38;   // characters written into a text field

// Byte offsets in the file.
const size_t EVA_RECORD_NAME_AT = 0;
const size_t EVA_RECORD_MESH_AT = 40;
const size_t EVA_RECORD_VALUEA_AT = 80;
const size_t EVA_RECORD_VALUEB_AT = 84;
const size_t EVA_RECORD_EVAVALUE_AT = 88;
const size_t EVA_RECORD_WEIGHT_AT = 92;
const size_t EVA_RECORD_RESERVED_AT = 96;
const size_t EVA_RECORD_EJECTED_AT = 100;

struct EvaRecord {
    char name[EVA_RECORD_TEXT_SIZE];  // "UMmu_" and the display name, spaces kept
    char mesh[EVA_RECORD_TEXT_SIZE];  // EVA only; empty in a transfer record
    int valueA;
    int valueB;
    int evaValue;  // of the sending crew manager
    int weight;    // kg
    int reserved;  // always 0
    int ejected;   // 1 for an ejection, else 0
};

// The values a record carries for a member: those the crew add-on's figures
// understand. valueA outside 0 to 120 is written as 41, valueB outside 0 to
// 140 as 60, an EVA value outside 0 to 4000 as 100. The member's own values
// travel on its vessel's member point.
int RecordValueA(int valueA);
int RecordValueB(int valueB);
int RecordEvaValue(int evaValue);

// The record's bytes; texts are cut to EVA_RECORD_TEXT_MAX characters and the
// bytes after a terminator are zero.
void EncodeEvaRecord(const EvaRecord& record, unsigned char bytes[EVA_RECORD_SIZE]);
// The record from its bytes. A text without terminator in its field is cut to
// the field (and still terminated); the result is then false.
bool DecodeEvaRecord(const unsigned char bytes[EVA_RECORD_SIZE], EvaRecord& record);

// Writes the record as one block, replacing the file. False when the file
// could not be written in full.
bool WriteEvaRecord(const char* path, const EvaRecord& record);
// True when the file holds exactly the record's bytes: read back after a
// write, it tells whether whoever reads the file next gets this record.
bool EvaRecordReadsBack(const char* path, const EvaRecord& record);
// Reads the first record of the file. False, leaving record alone, when the
// file is missing or shorter than one record; a longer file gives its first
// record. *wellFormed tells whether both texts were terminated in their fields.
bool ReadEvaRecord(const char* path, EvaRecord& record, bool* wellFormed = nullptr);

#endif
