/*
 * Reads symbol names out of an ELF or PE file without loading it. ReadModuleFile takes the whole
 * file into memory and picks a reader by the first bytes. The reader follows the file's own
 * offsets through Bytes, where a read past the end gives 0 and sets a lasting flag that stops the
 * loops. The format is set last, and only while that flag is clear; otherwise the names gathered
 * so far are dropped.
 */
#include "module_file.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Little-endian fields at offsets that the file itself gives, each checked
// against the file's end.
class Bytes {
public:
    explicit Bytes(std::vector<char> data) : data_(std::move(data)) {}
    bool ok() const { return ok_; }
    void Fail() { ok_ = false; }
    uint64_t Field(uint64_t offset, int size) {
        // Comparing by subtraction keeps a huge offset from wrapping round. At offset 10 of 12
        // bytes 2 are left, so a 4-byte field fails.
        if (offset > data_.size() || data_.size() - offset < static_cast<uint64_t>(size)) {
            ok_ = false;
            return 0;
        }
        uint64_t value = 0;
        // Goes from the last byte to the first: 34 12 gives 0x12, then 0x1234.
        for (int i = size - 1; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(data_[offset + i]);
        return value;
    }
    std::string Text(uint64_t offset) {
        std::string text;
        for (uint64_t i = offset; i < data_.size() && data_[i] != '\0'; ++i) text += data_[i];
        // The text must end at a zero byte inside the file; running into the end counts as cut
        // short.
        if (offset + text.size() >= data_.size()) ok_ = false;
        return text;
    }
    bool StartsWith(const char* magic, size_t n) const {
        return data_.size() >= n && std::memcmp(data_.data(), magic, n) == 0;
    }

private:
    std::vector<char> data_;
    bool ok_ = true;
};

void ReadElf(Bytes& b, ModuleFile* file) {
    const int kDynSym = 11;
    if (b.Field(4, 1) != 2 || b.Field(5, 1) != 1) return;  // 64-bit, little-endian only
    // Place, entry size and entry count of the section table.
    uint64_t shoff = b.Field(0x28, 8), shentsize = b.Field(0x3A, 2), shnum = b.Field(0x3C, 2);
    for (uint64_t i = 0; i < shnum && b.ok(); ++i) {
        uint64_t sh = shoff + i * shentsize;
        if (b.Field(sh + 4, 4) != kDynSym) continue;
        uint64_t symbols = b.Field(sh + 24, 8), size = b.Field(sh + 32, 8);
        // The symbol section gives the index of the section that holds its names.
        uint64_t strtab = shoff + b.Field(sh + 40, 4) * shentsize;
        uint64_t strings = b.Field(strtab + 24, 8);
        for (uint64_t sym = symbols; sym + 24 <= symbols + size && b.ok(); sym += 24) {
            // The upper four bits are the binding, 1 for global and 2 for weak: 0x12 gives 1.
            // Section index 0 marks a symbol taken from elsewhere, not an export.
            uint64_t bind = b.Field(sym + 4, 1) >> 4;
            bool defined = b.Field(sym + 6, 2) != 0;
            if (defined && (bind == 1 || bind == 2)) file->exports.insert(b.Text(strings + b.Field(sym, 4)));
        }
    }
    if (b.ok()) file->format = ModuleFile::Elf;
}

void ReadPe(Bytes& b, ModuleFile* file) {
    uint64_t pe = b.Field(0x3C, 4);
    if (b.Field(pe, 4) != 0x4550) return;  // "PE\0\0"
    uint64_t sections = b.Field(pe + 6, 2), optionalSize = b.Field(pe + 20, 2);
    uint64_t optional = pe + 24;
    if (b.Field(optional, 2) != 0x20B) return;  // PE32+: 64-bit images only
    uint64_t directories = b.Field(optional + 108, 4);
    uint64_t table = optional + optionalSize;
    // A virtual address in the image as a place in the file.
    auto at = [&](uint64_t rva) -> uint64_t {
        // For a section at address 0x1000 stored at 0x400, 0x1010 becomes 0x410. An address in no
        // section fails the whole read.
        for (uint64_t i = 0; i < sections; ++i) {
            uint64_t s = table + i * 40;
            uint64_t va = b.Field(s + 12, 4);
            uint64_t span = std::max(b.Field(s + 8, 4), b.Field(s + 16, 4));
            if (rva >= va && rva < va + span) return rva - va + b.Field(s + 20, 4);
        }
        b.Fail();
        return 0;
    };
    if (directories > 0) {
        uint64_t exportRva = b.Field(optional + 112, 4);
        if (exportRva != 0) {
            uint64_t dir = at(exportRva);
            uint64_t count = b.Field(dir + 24, 4), names = at(b.Field(dir + 32, 4));
            for (uint64_t i = 0; i < count && b.ok(); ++i)
                file->exports.insert(b.Text(at(b.Field(names + i * 4, 4))));
        }
    }
    if (directories > 1) {
        uint64_t importRva = b.Field(optional + 120, 4);
        // Import entries are 20 bytes each, and one without a name ends the list.
        for (uint64_t d = importRva != 0 ? at(importRva) : 0; importRva != 0 && b.ok(); d += 20) {
            uint64_t nameRva = b.Field(d + 12, 4);
            if (nameRva == 0) break;
            std::string dll = b.Text(at(nameRva));
            for (char& c : dll) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::set<std::string>& names = file->imports[dll];
            // The lookup table is preferred; where an entry has none, the address table at 16
            // gives the names.
            uint64_t thunkRva = b.Field(d, 4) != 0 ? b.Field(d, 4) : b.Field(d + 16, 4);
            for (uint64_t t = at(thunkRva); b.ok(); t += 8) {
                uint64_t entry = b.Field(t, 8);
                if (entry == 0) break;
                // With the top bit set the import goes by number and has no name to record.
                if ((entry >> 63) == 0) names.insert(b.Text(at(entry & 0x7FFFFFFF) + 2));  // past the hint
            }
        }
    }
    if (b.ok()) file->format = ModuleFile::Pe;
}

}  // namespace

ModuleFile ReadModuleFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that does not open gives no bytes, matches neither signature and stays Unreadable.
    Bytes b(std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    ModuleFile file;
    if (b.StartsWith("\x7f"
                     "ELF",
                     4))
        ReadElf(b, &file);
    else if (b.StartsWith("MZ", 2))
        ReadPe(b, &file);
    if (file.format == ModuleFile::Unreadable) {
        file.exports.clear();
        file.imports.clear();
    }
    return file;
}
