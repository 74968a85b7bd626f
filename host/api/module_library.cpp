// The module library's functions, as the modules call them.
#include "module_library.h"

#include <cstdio>
#include <cstring>

namespace host {

std::vector<HINSTANCE>& ModuleLibrary::InitLibCalls() {
    // Built on the first call, so an InitLib that runs during static initialisation still finds a
    // constructed list.
    static std::vector<HINSTANCE> calls;
    return calls;
}

int& ModuleLibrary::Date2IntCalls() {
    static int calls = 0;
    return calls;
}

bool ModuleLibrary::overrideDate2Int = false;
int ModuleLibrary::date2IntResult = 0;

}  // namespace host

void InitLib(HINSTANCE hModule) { host::ModuleLibrary::InitLibCalls().push_back(hModule); }

int Date2Int(const char* date) {
    ++host::ModuleLibrary::Date2IntCalls();
    // The call is counted even when overridden, and the override answers before the date is looked
    // at, null included.
    if (host::ModuleLibrary::overrideDate2Int) return host::ModuleLibrary::date2IntResult;
    // "Mon DD YYYY" as the compiler's __DATE__ writes it, to YYYYMMDD.
    static const char* const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (date == nullptr) return 0;
    char mon[4] = {0};
    int day = 0, year = 0;
    // %3s fits mon with its terminator, and %d skips the extra space that __DATE__ puts before a
    // one-digit day.
    if (std::sscanf(date, "%3s %d %d", mon, &day, &year) != 3) return 0;
    // "Mar  7 2021" matches at m = 2 and gives 20210000 + 300 + 7 = 20210307.
    for (int m = 0; m < 12; ++m)
        if (std::strcmp(mon, months[m]) == 0 && day >= 1 && day <= 31 && year >= 1 && year <= 9999)
            return year * 10000 + (m + 1) * 100 + day;
    return 0;
}
