// A vessel class file's text: read or refused with a message that names the
// file, never read past a line or a number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "class_file.h"
#include "fuzz_check.h"

namespace {

bool Finite(const VECTOR3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    host::VesselClass cls;
    std::string error;
    if (!host::ParseClassFile("Config/Vessels/X.cfg", text, &cls, &error)) {
        FUZZ_CHECK(error.rfind("Config/Vessels/X.cfg:", 0) == 0);
        return 0;
    }
    // A module name is a file name in Modules/ and nothing else.
    FUZZ_CHECK(cls.module.empty() || host::SafeFileName(cls.module));
    FUZZ_CHECK(!cls.hasSize || std::isfinite(cls.size));
    FUZZ_CHECK(!cls.hasMass || std::isfinite(cls.mass));
    FUZZ_CHECK(!cls.hasInertia || Finite(cls.inertia));
    for (const VECTOR3& p : cls.touchdown) FUZZ_CHECK(Finite(p));
    // What it passed over is told with its place in the file.
    for (const std::string& note : cls.notes) FUZZ_CHECK(note.rfind("Config/Vessels/X.cfg:", 0) == 0);
    for (const auto* list : {&cls.points, &cls.docks})
        for (const host::VesselClass::Point& p : *list)
            FUZZ_CHECK(Finite(p.pos) && Finite(p.dir) && Finite(p.rot));
    return 0;
}
