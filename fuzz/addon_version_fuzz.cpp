// The crew add-on's version file: its first line's leading number, whatever
// the file holds, is a finite number; a version written as the add-on
// writes it ("2.0", "1.95") reads back as that number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "addon_files.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    float version = ParseAddonVersion(reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(std::isfinite(version));

    if (size >= 4) {
        // A version with up to four decimals, as a version file states one.
        unsigned whole = (data[0] | data[1] << 8) % 10000;
        unsigned decimals = (data[2] | data[3] << 8) % 10000;
        char text[16];
        std::snprintf(text, sizeof(text), "%u.%04u\r\n", whole, decimals);
        float read = ParseAddonVersion(text, sizeof(text));
        float expected = static_cast<float>(whole + decimals / 10000.0);
        FUZZ_CHECK(std::fabs(read - expected) <= 1e-6f * expected + 1e-6f);
    }
    return 0;
}
