// A vessel class's configuration file (Config/Vessels/<Class>.cfg) read from
// its text: which module makes the vessels, and for a class without one, its
// size, mass, moments of inertia, touchdown points, attachment points and
// docking ports.
#ifndef HOST_CLASS_FILE_H
#define HOST_CLASS_FILE_H

#include <string>
#include <vector>

#include "hostapi.h"

namespace host {

// A vessel class as its configuration file gives it.
struct VesselClass {
    std::string name;
    std::string module;  // empty: defined by the file alone
    std::string cfgPath;
    bool hasSize = false, hasMass = false, hasInertia = false, hasTouchdown = false;
    double size = 0, mass = 0;
    VECTOR3 inertia{1, 1, 1};  // principal moments per unit mass, m²
    VECTOR3 touchdown[3]{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    int massLine = 0, inertiaLine = 0;  // where they were given, for messages
    // What the file holds that the host does not read, for the user: one
    // "FILE:LINE: text" each.
    std::vector<std::string> notes;
    struct Point {
        bool toParent;
        VECTOR3 pos, dir, rot;
        std::string id;
    };
    std::vector<Point> points;
    std::vector<Point> docks;  // id and kind unused
};

// Names that end up in file paths: letters, digits and a few marks only, so
// that no class or module name can leave the folder it is looked up in.
bool SafeFileName(const std::string& s);

// Reads a class file's text into out (name and cfgPath are left alone); file
// names it in messages. Lines are read as the host's file layer reads them:
// up to 1023 bytes each, a trailing carriage return dropped. False with
// *error ("FILE:LINE: what is wrong") on a bad number, module name or line
// in a list, or a list without its end. A key it does not know, or a line
// that is no key, is noted in out->notes and passed over.
bool ParseClassFile(const std::string& file, const std::string& text, VesselClass* out, std::string* error);

}  // namespace host

#endif
