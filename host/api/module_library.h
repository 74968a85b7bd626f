// The host's module library: which module instances called InitLib, and the
// date conversion with a switch for tests that need it to fail.
#ifndef HOST_MODULE_LIBRARY_H
#define HOST_MODULE_LIBRARY_H

#include <vector>

#include "hostapi.h"

namespace host {

struct ModuleLibrary {
    static std::vector<HINSTANCE>& InitLibCalls();
    static int& Date2IntCalls();
    // When set, Date2Int returns this instead of converting.
    static bool overrideDate2Int;
    static int date2IntResult;
};

}  // namespace host

#endif
